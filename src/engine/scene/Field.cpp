#include "engine/scene/Field.h"

#include <cstdint>

namespace Brackenfold::Engine {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "2-vector";
    case FieldKind::Vec3: return "3-vector";
    case FieldKind::Quat: return "rotation";
    case FieldKind::Color: return "colour";
    case FieldKind::NodeRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::TemplateRef: return "template reference";
    case FieldKind::Mesh: return "mesh";
    case FieldKind::Material: return "material";
    case FieldKind::Texture: return "texture";
    case FieldKind::Sound: return "sound clip";
    case FieldKind::Curve: return "curve";
    case FieldKind::Record: return "record";
    case FieldKind::Array: return "array";
    }
    return "?";
}

long long readIntField(const FieldType& type, const void* v) {
    switch (type.intSize) {
    case 1: return *static_cast<const std::int8_t*>(v);
    case 2: return *static_cast<const std::int16_t*>(v);
    case 8: return *static_cast<const std::int64_t*>(v);
    default: return *static_cast<const std::int32_t*>(v);
    }
}

void writeIntField(const FieldType& type, void* v, long long x) {
    switch (type.intSize) {
    case 1: *static_cast<std::int8_t*>(v) = static_cast<std::int8_t>(x); break;
    case 2: *static_cast<std::int16_t*>(v) = static_cast<std::int16_t>(x); break;
    case 8: *static_cast<std::int64_t*>(v) = static_cast<std::int64_t>(x); break;
    default: *static_cast<std::int32_t*>(v) = static_cast<std::int32_t>(x); break;
    }
}

bool fitsIntField(const FieldType& type, long long x) {
    if (type.intSize >= 8) return true;
    const long long limit = (1ll << (type.intSize * 8 - 1)) - 1;
    return x <= limit && x >= -limit - 1;
}

const FieldInfo* RecordInfo::find(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

namespace {

void remap(const FieldType& type, void* value, const CopyMap& map) {
    switch (type.kind) {
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef: {
        HandleBase* h = type.handle(value);
        if (Object* target = h->object()) {
            auto it = map.find(target);
            if (it != map.end()) h->assign(it->second);
        }
        break;
    }
    case FieldKind::Record:
        for (const FieldInfo& f : type.record()->fields)
            remap(*f.type, f.address(value), map);
        break;
    case FieldKind::Array: {
        const std::size_t n = type.arraySize(value);
        for (std::size_t i = 0; i < n; ++i)
            remap(*type.element, type.arrayAt(value, i), map);
        break;
    }
    default: break;
    }
}

} // namespace

void copyFieldValue(const FieldType& type, void* dst, const void* src, const CopyMap& map) {
    type.assign(dst, src);
    if (!map.empty()) remap(type, dst, map);
}

} // namespace Brackenfold::Engine
