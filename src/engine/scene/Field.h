#pragma once

// The field registry: how a component class or a plain record declares its data (name, type, default). It
// is the one description that the scene loader and the template copier both work from.

#include "engine/core/Color.h"
#include "engine/core/Curve.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "engine/scene/AssetTag.h"
#include "engine/scene/Handle.h"

#include <concepts>
#include <functional>
#include <limits>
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
struct RecordInfo;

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
    Asset,        // std::shared_ptr<T> of an asset type T (a mesh, a template, ...), by name in data
    Curve,
    Record, // a plain record with its own field list
    Array,  // std::vector of any of these
};

const char* fieldKindName(FieldKind kind);

// What a field holds. One instance per C++ member type, made by fieldTypeOf<M>().
struct FieldType {
    FieldKind kind = FieldKind::Int;
    int intSize = sizeof(int);                       // Int: 1, 2, 4 or 8 bytes
    bool intSigned = true;                           // Int: false for unsigned types (and enums over them)
    const ClassInfo* (*refClass)() = nullptr;        // ComponentRef: the class the handle points at
    const RecordInfo* (*record)() = nullptr;         // Record
    const FieldType* element = nullptr;              // Array
    std::size_t (*arraySize)(const void*) = nullptr; // Array
    void (*arrayResize)(void*, std::size_t) = nullptr;
    void* (*arrayAt)(void*, std::size_t) = nullptr;
    void (*assign)(void* dst, const void* src) = nullptr; // plain copy of the whole value
    HandleBase* (*handle)(void* value) = nullptr;         // NodeRef, ComponentRef
    AssetTag assetTag = nullptr;                          // Asset: assetTag<T>()
    // Asset: stores an asset (which must be a T, or null) in the field / reads the field's asset.
    void (*setAsset)(void* value, std::shared_ptr<void> asset) = nullptr;
    std::shared_ptr<void> (*getAsset)(const void* value) = nullptr;
};

// The values a number field accepts beyond what its type holds, given where the field is registered:
//
//     c.field("mass", &Body::mass_, FieldRange::atLeast(1e-6));
//     c.field("fieldOfView", &Camera::fieldOfView, FieldRange::above(0).under(180));
//
// It applies to ints (and enums, by their numbers), floats, each component of a 2- or 3-vector, and each
// element of an array of these. Data outside it is refused where it is loaded (scene and template files,
// saved records): an error names the field and the field keeps its default. Without a range every value of
// the type is accepted. (Floats from data must be finite whatever the range.)
struct FieldRange {
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    double min = -kInfinity;
    double max = kInfinity;
    bool minExcluded = false; // the bound itself is outside
    bool maxExcluded = false;

    static constexpr FieldRange atLeast(double lo) { return {lo, kInfinity, false, false}; }
    static constexpr FieldRange above(double lo) { return {lo, kInfinity, true, false}; }
    static constexpr FieldRange atMost(double hi) { return {-kInfinity, hi, false, false}; }
    static constexpr FieldRange below(double hi) { return {-kInfinity, hi, false, true}; }
    static constexpr FieldRange between(double lo, double hi) { return {lo, hi, false, false}; } // both in
    // An upper bound added to a lower one: FieldRange::above(0).upTo(1) is 0 < x <= 1.
    constexpr FieldRange upTo(double hi) const { return {min, hi, minExcluded, false}; }
    constexpr FieldRange under(double hi) const { return {min, hi, minExcluded, true}; }

    bool limits() const { return min > -kInfinity || max < kInfinity; }
    // False for NaN, whatever the bounds.
    bool contains(double x) const {
        return (minExcluded ? x > min : x >= min) && (maxExcluded ? x < max : x <= max);
    }
    // "above 0", "at least 1", "from 1 to 32", "above 0 and below 180"; empty without bounds.
    std::string text() const;
    // Empty when `x` is inside, else "-1 is out of range, must be above 0" (or "NaN is not a number").
    std::string problem(double x) const;
};

// One named field of a class or record. `address` maps the owner (a Component* or a record pointer, as
// void*) to the member's storage.
struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void*)> address;
    FieldRange range; // for number fields (see FieldRange)
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* find(std::string_view fieldName) const;
};

template <class M> const FieldType& fieldTypeOf();

// Int fields (ints, other integer types and enums) by their size and signedness. readIntField gives the
// stored number; writeIntField stores `x`, which must fit (fitsIntField).
long long readIntField(const FieldType& type, const void* value);
void writeIntField(const FieldType& type, void* value, long long x);
// The smallest and largest number an int field of this type holds.
long long intFieldMin(const FieldType& type);
long long intFieldMax(const FieldType& type);
// Whether `x` fits the field's type.
bool fitsIntField(const FieldType& type, long long x);

// Why a value in memory is outside its field's range (for vectors: a component; for arrays: an element;
// records are checked against their own fields' ranges), as "-1 is out of range, must be above 0" with the
// element or record field named ("'[2]' ...", "'Wheel.Radius' ..."); empty when it is inside. NaN is never
// inside a range; an infinity is when the range is open on that side. Kinds without numbers always pass.
std::string fieldRangeProblem(const FieldType& type, const FieldRange& range, const void* value);

// A number in data and log messages: integers as integers, other numbers in their shortest exact form.
std::string fieldNumberText(double x);

// Maps objects of a copied tree to their copies.
using CopyMap = std::unordered_map<const Object*, Object*>;
// Copies a field's value; references to objects in `map` are pointed at their copies.
void copyFieldValue(const FieldType& type, void* dst, const void* src, const CopyMap& map);

namespace detail {

template <class M> void assignValue(void* dst, const void* src) {
    *static_cast<M*>(dst) = *static_cast<const M*>(src);
}

// The integer type that stores an int field: an enum's underlying type, else the type itself.
template <class M, bool = std::is_enum_v<M>> struct IntegerOf { using type = M; };
template <class M> struct IntegerOf<M, true> { using type = std::underlying_type_t<M>; };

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

// Member types a FieldRange may be given to: numbers, number vectors, and arrays of these.
template <class M> struct Rangeable {
    static constexpr bool value = (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) ||
                                  std::is_enum_v<M> || std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3>;
};
template <class E> struct Rangeable<std::vector<E>> : Rangeable<E> {};

template <class M> FieldType makeFieldType() {
    FieldType t;
    t.assign = &assignValue<M>;
    if constexpr (std::is_same_v<M, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<M> || std::is_integral_v<M>) {
        using Number = typename IntegerOf<M>::type;
        static_assert(sizeof(Number) < 8 || std::is_signed_v<Number>,
                      "unsigned 64-bit fields cannot be registered (their numbers do not fit a long long)");
        t.kind = FieldKind::Int;
        t.intSize = sizeof(Number);
        t.intSigned = std::is_signed_v<Number>;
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
    } else if constexpr (IsSharedPtr<M>::value) {
        // T may be incomplete here (a header that only names it): only pointers to it are converted.
        using Target = typename IsSharedPtr<M>::Target;
        t.kind = FieldKind::Asset;
        t.assetTag = assetTag<Target>();
        t.setAsset = +[](void* v, std::shared_ptr<void> asset) {
            *static_cast<M*>(v) = std::static_pointer_cast<Target>(std::move(asset));
        };
        t.getAsset = +[](const void* v) -> std::shared_ptr<void> { return *static_cast<const M*>(v); };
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
        info_.fields.push_back({std::move(name),
                                &fieldTypeOf<M>(),
                                [member](void* owner) -> void* { return &(static_cast<R*>(owner)->*member); },
                                {}});
        return *this;
    }
    // A field whose data must lie in `range` (see FieldRange).
    template <class M> RecordBuilder& field(std::string name, M R::*member, FieldRange range) {
        static_assert(Rangeable<M>::value, "a range is for number fields (numbers, vectors, arrays of them)");
        field(std::move(name), member);
        info_.fields.back().range = range;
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
