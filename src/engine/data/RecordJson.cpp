#include "engine/data/RecordJson.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace Brackenfold::Engine {

using Ordered = nlohmann::ordered_json;

namespace {

bool writable(FieldKind kind) {
    switch (kind) {
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef:
    case FieldKind::TemplateRef:
    case FieldKind::Mesh:
    case FieldKind::Material:
    case FieldKind::Texture:
    case FieldKind::Sound:
    case FieldKind::Curve: return false;
    default: return true;
    }
}

Ordered toValue(const FieldType& type, const void* v) {
    switch (type.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(v);
    case FieldKind::Int: return readIntField(type, v);
    case FieldKind::Float: return *static_cast<const float*>(v);
    case FieldKind::String: return *static_cast<const std::string*>(v);
    case FieldKind::Vec2: {
        const auto& p = *static_cast<const Vec2*>(v);
        return Ordered::array({p.x, p.y});
    }
    case FieldKind::Vec3: {
        const auto& p = *static_cast<const Vec3*>(v);
        return Ordered::array({p.x, p.y, p.z});
    }
    case FieldKind::Quat: {
        const Vec3 e = static_cast<const Quat*>(v)->eulerAngles();
        return Ordered::array({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
        const auto& c = *static_cast<const Color*>(v);
        return Ordered::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Record: {
        Ordered out = Ordered::object();
        for (const FieldInfo& f : type.record()->fields)
            if (writable(f.type->kind)) out[f.name] = toValue(*f.type, f.address(const_cast<void*>(v)));
        return out;
    }
    case FieldKind::Array: {
        Ordered out = Ordered::array();
        const std::size_t n = type.arraySize(v);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(toValue(*type.element, type.arrayAt(const_cast<void*>(v), i)));
        return out;
    }
    default: return nullptr;
    }
}

bool numbers(const Ordered& j, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (const auto& x : j)
        if (!x.is_number()) return false;
    return true;
}

// False when `j` does not fit the type; the value is then untouched.
bool fromValue(const FieldType& type, const Ordered& j, void* v, const std::string& path,
               std::vector<std::string>& problems) {
    auto f = [&](std::size_t i) { return j[i].get<float>(); };
    switch (type.kind) {
    case FieldKind::Bool:
        if (!j.is_boolean()) return false;
        *static_cast<bool*>(v) = j.get<bool>();
        return true;
    case FieldKind::Int: {
        if (!j.is_number_integer()) return false;
        const long long x = j.get<long long>();
        if (!fitsIntField(type, x)) return false;
        writeIntField(type, v, x);
        return true;
    }
    case FieldKind::Float:
        if (!j.is_number() || !std::isfinite(j.get<double>())) return false;
        *static_cast<float*>(v) = j.get<float>();
        return true;
    case FieldKind::String:
        if (!j.is_string()) return false;
        *static_cast<std::string*>(v) = j.get<std::string>();
        return true;
    case FieldKind::Vec2:
        if (!numbers(j, 2)) return false;
        *static_cast<Vec2*>(v) = {f(0), f(1)};
        return true;
    case FieldKind::Vec3:
        if (!numbers(j, 3)) return false;
        *static_cast<Vec3*>(v) = {f(0), f(1), f(2)};
        return true;
    case FieldKind::Quat:
        if (!numbers(j, 3)) return false;
        *static_cast<Quat*>(v) = Quat::fromEuler(f(0), f(1), f(2));
        return true;
    case FieldKind::Color:
        if (!numbers(j, 4)) return false;
        *static_cast<Color*>(v) = {f(0), f(1), f(2), f(3)};
        return true;
    case FieldKind::Record: {
        if (!j.is_object()) return false;
        for (const FieldInfo& field : type.record()->fields) {
            if (!writable(field.type->kind)) continue;
            const std::string at = path.empty() ? field.name : path + "." + field.name;
            if (!j.contains(field.name)) {
                problems.push_back("'" + at + "' is missing");
                continue;
            }
            if (!fromValue(*field.type, j[field.name], field.address(v), at, problems))
                problems.push_back("'" + at + "' has the wrong type");
        }
        return true;
    }
    case FieldKind::Array: {
        if (!j.is_array()) return false;
        type.arrayResize(v, 0);
        type.arrayResize(v, j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!fromValue(*type.element, j[i], type.arrayAt(v, i), path + "[" + std::to_string(i) + "]",
                           problems))
                problems.push_back("'" + path + "[" + std::to_string(i) + "]' has the wrong type");
        return true;
    }
    default: return false;
    }
}

} // namespace

std::string recordToJson(const RecordInfo& info, const void* record) {
    Ordered out = Ordered::object();
    for (const FieldInfo& f : info.fields)
        if (writable(f.type->kind)) out[f.name] = toValue(*f.type, f.address(const_cast<void*>(record)));
    return out.dump();
}

bool recordFromJson(const RecordInfo& info, void* record, std::string_view text,
                    std::vector<std::string>& problems) {
    Ordered j;
    try {
        j = Ordered::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        problems.push_back("the text is not valid JSON");
        return false;
    }
    if (!j.is_object()) {
        problems.push_back("the text is not a JSON object");
        return false;
    }
    for (const FieldInfo& f : info.fields) {
        if (!writable(f.type->kind)) continue;
        if (!j.contains(f.name)) {
            problems.push_back("'" + f.name + "' is missing");
            continue;
        }
        if (!fromValue(*f.type, j[f.name], f.address(record), f.name, problems))
            problems.push_back("'" + f.name + "' has the wrong type");
    }
    return true;
}

} // namespace Brackenfold::Engine
