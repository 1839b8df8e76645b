#include "engine/scene/Field.h"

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
