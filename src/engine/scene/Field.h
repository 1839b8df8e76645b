#pragma once

// The field registry: how a component class or a plain record declares its data (name, type, default). It
// is the one description that the scene loader and the template copier both work from.

#include "engine/core/Color.h"
#include "engine/core/Curve.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "engine/scene/Handle.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Brackenfold::Engine {

class ClassInfo;
class Component;
class Node;
class Mesh;
class Material;
class Texture;
class SoundClip;
class Template;
struct RecordInfo;

using TemplateRef = std::shared_ptr<Template>;

enum class FieldKind {
    Bool,
    Int, // also enums with an int-sized underlying type
    Float,
    String,
    Vec2,
    Vec3,
    Quat, // written in data as Euler angles in degrees
    Color,
    NodeRef,      // Handle<Node>
    ComponentRef, // Handle<T> for a component class T
    TemplateRef,  // std::shared_ptr<Template>
    Mesh,         // std::shared_ptr<Mesh>
    Material,     // std::shared_ptr<Material>
    Texture,      // std::shared_ptr<Texture>
    Sound,        // std::shared_ptr<SoundClip>
    Curve,
    Record, // a plain record with its own field list
    Array,  // std::vector of any of these
};

const char* fieldKindName(FieldKind kind);

// What a field holds. One instance per C++ member type, made by fieldTypeOf<M>().
struct FieldType {
    FieldKind kind = FieldKind::Int;
    int intSize = sizeof(int);                       // Int: 1, 2, 4 or 8 bytes (enums)
    const ClassInfo* (*refClass)() = nullptr;        // ComponentRef: the class the handle points at
    const RecordInfo* (*record)() = nullptr;         // Record
    const FieldType* element = nullptr;              // Array
    std::size_t (*arraySize)(const void*) = nullptr; // Array
    void (*arrayResize)(void*, std::size_t) = nullptr;
    void* (*arrayAt)(void*, std::size_t) = nullptr;
    void (*assign)(void* dst, const void* src) = nullptr; // plain copy of the whole value
    HandleBase* (*handle)(void* value) = nullptr;         // NodeRef, ComponentRef
};

// One named field of a class or record. `address` maps the owner (a Component* or a record pointer, as
// void*) to the member's storage.
struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void*)> address;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* find(std::string_view fieldName) const;
};

template <class M> const FieldType& fieldTypeOf();

// Int fields (ints and enums) by their size in bytes.
long long readIntField(const FieldType& type, const void* value);
void writeIntField(const FieldType& type, void* value, long long x);
// Whether `x` fits the field's size.
bool fitsIntField(const FieldType& type, long long x);

// Maps objects of a copied tree to their copies.
using CopyMap = std::unordered_map<const Object*, Object*>;
// Copies a field's value; references to objects in `map` are pointed at their copies.
void copyFieldValue(const FieldType& type, void* dst, const void* src, const CopyMap& map);

namespace detail {

template <class M> void assignValue(void* dst, const void* src) {
    *static_cast<M*>(dst) = *static_cast<const M*>(src);
}

template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { using Target = T; };

template <class R> class RecordBuilder;

template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) {
    R::describe(b);
};

template <class R> const RecordInfo* recordInfoOf();

template <class M> FieldType makeFieldType() {
    FieldType t;
    t.assign = &assignValue<M>;
    if constexpr (std::is_same_v<M, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<M>) {
        t.kind = FieldKind::Int;
        t.intSize = sizeof(M);
    } else if constexpr (std::is_same_v<M, int>) {
        t.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        t.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, std::string>) {
        t.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<M, Vec2>) {
        t.kind = FieldKind::Vec2;
    } else if constexpr (std::is_same_v<M, Vec3>) {
        t.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<M, Quat>) {
        t.kind = FieldKind::Quat;
    } else if constexpr (std::is_same_v<M, Color>) {
        t.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<M, Curve>) {
        t.kind = FieldKind::Curve;
    } else if constexpr (std::is_same_v<M, Handle<Node>>) {
        t.kind = FieldKind::NodeRef;
        t.handle = +[](void* v) -> HandleBase* { return static_cast<M*>(v); };
    } else if constexpr (IsHandle<M>::value) {
        using Target = typename IsHandle<M>::Target;
        t.kind = FieldKind::ComponentRef;
        t.refClass = +[]() -> const ClassInfo* { return &Target::staticClass(); };
        t.handle = +[](void* v) -> HandleBase* { return static_cast<M*>(v); };
    } else if constexpr (std::is_same_v<M, TemplateRef>) {
        t.kind = FieldKind::TemplateRef;
    } else if constexpr (std::is_same_v<M, std::shared_ptr<Mesh>>) {
        t.kind = FieldKind::Mesh;
    } else if constexpr (std::is_same_v<M, std::shared_ptr<Material>>) {
        t.kind = FieldKind::Material;
    } else if constexpr (std::is_same_v<M, std::shared_ptr<Texture>>) {
        t.kind = FieldKind::Texture;
    } else if constexpr (std::is_same_v<M, std::shared_ptr<SoundClip>>) {
        t.kind = FieldKind::Sound;
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        t.kind = FieldKind::Array;
        t.element = &fieldTypeOf<E>();
        t.arraySize = +[](const void* v) { return static_cast<const M*>(v)->size(); };
        t.arrayResize = +[](void* v, std::size_t n) { static_cast<M*>(v)->resize(n); };
        t.arrayAt = +[](void* v, std::size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
    } else if constexpr (DescribedRecord<M>) {
        t.kind = FieldKind::Record;
        t.record = &recordInfoOf<M>;
    } else {
        static_assert(sizeof(M) == 0, "this member type cannot be a registered field");
    }
    return t;
}

} // namespace detail

template <class M> const FieldType& fieldTypeOf() {
    static const FieldType type = detail::makeFieldType<M>();
    return type;
}

namespace detail {

// Plain records declare their fields with `static void describe(RecordBuilder<R>& b)`.
template <class R> class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class M> RecordBuilder& field(std::string name, M R::*member) {
        info_.fields.push_back({std::move(name), &fieldTypeOf<M>(), [member](void* owner) -> void* {
                                    return &(static_cast<R*>(owner)->*member);
                                }});
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class R> const RecordInfo* recordInfoOf() {
    static const RecordInfo info = [] {
        RecordInfo made;
        RecordBuilder<R> builder(made);
        R::describe(builder);
        return made;
    }();
    return &info;
}

} // namespace detail

template <class R> using RecordBuilder = detail::RecordBuilder<R>;

} // namespace Brackenfold::Engine
