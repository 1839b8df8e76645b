/*
 * Saves a described record as JSON text and reads it back, walking the field list of its
 * RecordInfo and reaching each value through an untyped address. toValue and fromValue mirror each
 * other kind by kind, recursing into nested records and arrays, so a change to one format needs
 * the matching change in the other. Reading is lenient: text that does not parse or is not an
 * object fails, while a missing or unfitting member is listed in `problems` and the remaining ones
 * are still read.
 */
#include "engine/data/RecordJson.h"

#include "engine/data/FieldJson.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace Brackenfold::Engine {

using Ordered = nlohmann::ordered_json;

namespace {

// Asked on both saving and loading, so a skipped field is neither written nor later reported as
// missing.
bool writable(FieldKind kind) {
    switch (kind) {
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef:
    case FieldKind::Asset:
    case FieldKind::Curve: return false;
    // A new kind counts as writable by default and then needs a case in toValue, which otherwise
    // writes null, and in fromValue, which otherwise refuses it.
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
        // Rotations are stored as three Euler angles, which fromValue turns back with
        // Quat::fromEuler.
        const Vec3 e = static_cast<const Quat*>(v)->eulerAngles();
        return Ordered::array({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
        const auto& c = *static_cast<const Color*>(v);
        return Ordered::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Record: {
        Ordered out = Ordered::object();
        // The const_cast only satisfies address(), which takes a mutable pointer; the value is
        // just read.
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

// Reads `j` into `v`; false (with the reason in `why`) when it does not fit the type or the range, and the
// value is then untouched. A record reads what it can and lists its members' problems in `problems`.
bool fromValue(const FieldType& type, const FieldRange& range, const Ordered& j, void* v,
               const std::string& path, std::vector<std::string>& problems, std::string& why) {
    // Must come before the conversions below, since get() throws on a wrong type and the elements
    // are indexed without a further size check.
    if (!jsonFieldFits(type, range, j, why)) return false;
    auto f = [&](std::size_t i) { return j[i].get<float>(); };
    switch (type.kind) {
    case FieldKind::Bool: *static_cast<bool*>(v) = j.get<bool>(); return true;
    case FieldKind::Int: {
        long long x = 0;
        // The result is not tested because the value has already passed the fit check.
        jsonInt(j, type, x);
        writeIntField(type, v, x);
        return true;
    }
    case FieldKind::Float: *static_cast<float*>(v) = j.get<float>(); return true;
    case FieldKind::String: *static_cast<std::string*>(v) = j.get<std::string>(); return true;
    case FieldKind::Vec2: *static_cast<Vec2*>(v) = jsonVector<Vec2>(j); return true;
    case FieldKind::Vec3: *static_cast<Vec3*>(v) = jsonVector<Vec3>(j); return true;
    case FieldKind::Quat: *static_cast<Quat*>(v) = Quat::fromEuler(f(0), f(1), f(2)); return true;
    // Three components leave alpha at 1, so [1, 0, 0] becomes [1, 0, 0, 1].
    case FieldKind::Color:
        *static_cast<Color*>(v) = {f(0), f(1), f(2), j.size() == 4 ? f(3) : 1.0f};
        return true;
    case FieldKind::Record:
        // Problems inside a nested record are listed under their own paths, and the record itself
        // still counts as read, so its parent does not report it again.
        for (const FieldInfo& field : type.record()->fields) {
            if (!writable(field.type->kind)) continue;
            const std::string at = path.empty() ? field.name : path + "." + field.name;
            if (!j.contains(field.name)) {
                problems.push_back("'" + at + "' is missing");
                continue;
            }
            std::string inner;
            if (!fromValue(*field.type, field.range, j[field.name], field.address(v), at, problems, inner))
                problems.push_back("'" + at + "': " + inner);
        }
        return true;
    case FieldKind::Array: {
        // Checked as a whole: every element fits, so the file's array replaces the field's.
        type.arrayResize(v, 0);
        // Growing from empty keeps old elements from showing through where a record in the file
        // lacks a member.
        type.arrayResize(v, j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            std::string inner;
            // The field's range is handed on, so it applies to every element.
            if (!fromValue(*type.element, range, j[i], type.arrayAt(v, i), at, problems, inner))
                problems.push_back("'" + at + "': " + inner);
        }
        return true;
    }
    default: why = "cannot be read from saved data"; return false;
    }
}

} // namespace

std::string recordToJson(const RecordInfo& info, const void* record) {
    // The ordered JSON type keeps insertion order, so members appear in the order the fields are
    // declared.
    Ordered out = Ordered::object();
    for (const FieldInfo& f : info.fields)
        if (writable(f.type->kind)) out[f.name] = toValue(*f.type, f.address(const_cast<void*>(record)));
    return out.dump();
}

// Returns false only before anything is written to the record. True can still come with entries in
// `problems`, so callers who need a complete read must look there too.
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
    // The loop follows the declared fields, so extra members in the text are ignored without a
    // message.
    for (const FieldInfo& f : info.fields) {
        if (!writable(f.type->kind)) continue;
        // A missing field keeps the value the record already holds.
        if (!j.contains(f.name)) {
            problems.push_back("'" + f.name + "' is missing");
            continue;
        }
        std::string why;
        // The field name starts the path, giving nested reports such as 'items[2].count'.
        if (!fromValue(*f.type, f.range, j[f.name], f.address(record), f.name, problems, why))
            problems.push_back("'" + f.name + "': " + why);
    }
    return true;
}

} // namespace Brackenfold::Engine
