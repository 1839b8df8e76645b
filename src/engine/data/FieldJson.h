#pragma once

// Field values from JSON, for the data loaders only (scene and template files, meshes, saved records): one
// reading of numbers and one check of a value against its field, so every loader takes and refuses the same
// values. Works on any nlohmann JSON type; keep this header out of widely included ones.

#include "engine/data/AssetLibrary.h"
#include "engine/scene/Field.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Brackenfold::Engine {

// A float from JSON: false when `j` is not a number or its value is beyond the largest float (it would
// become an infinity).
template <class Json> bool jsonFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.template get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

// `n` numbers that fit floats, as an array of exactly `n`.
template <class Json> bool jsonFloats(const Json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!jsonFloat(j[i], out[i])) return false;
    return true;
}

enum class JsonInt {
    Fits,     // `out` holds the number
    NotWhole, // not a number, or one with a fraction
    Outside,  // a whole number that the field's type cannot hold
};

// A whole number from JSON for an int field of `type`: an integer, or a number without a fraction ("2.0",
// "1e3"). The parser keeps integers beyond the signed 64-bit range as unsigned ones; those are outside
// every field's type and are never wrapped round.
template <class Json> JsonInt jsonInt(const Json& j, const FieldType& type, long long& out) {
    if (j.is_number_unsigned()) {
        const auto u = j.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return JsonInt::Outside;
        out = static_cast<long long>(u);
    } else if (j.is_number_integer()) {
        out = j.template get<std::int64_t>();
    } else if (j.is_number_float()) {
        const double d = j.template get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) return JsonInt::NotWhole;
        if (d < -0x1p63 || d >= 0x1p63) return JsonInt::Outside;
        out = static_cast<long long>(d);
    } else {
        return JsonInt::NotWhole;
    }
    return fitsIntField(type, out) ? JsonInt::Fits : JsonInt::Outside;
}

// "18446744073709551615 is out of range, must be from -2147483648 to 2147483647 (a 32-bit int)".
template <class Json> std::string jsonIntOutside(const Json& j, const FieldType& type) {
    return j.dump() + " is out of range, must be from " + std::to_string(intFieldMin(type)) + " to " +
           std::to_string(intFieldMax(type)) + (type.intSize == 1 ? " (an " : " (a ") +
           std::to_string(type.intSize * 8) + "-bit " + (type.intSigned ? "int" : "unsigned int") + ")";
}

template <class Json> const char* jsonTypeName(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return "something else";
}

namespace detail {

template <class Json> bool jsonNumbers(const Json& j, std::size_t lo, std::size_t hi) {
    if (!j.is_array() || j.size() < lo || j.size() > hi) return false;
    for (const auto& v : j)
        if (!v.is_number()) return false;
    return true;
}

// Every number in `j` (a number, or arrays of them) fits a float.
template <class Json> bool jsonFiniteFloats(const Json& j, std::string& why) {
    if (j.is_array()) {
        for (const auto& v : j)
            if (!jsonFiniteFloats(v, why)) return false;
        return true;
    }
    float ignored = 0;
    if (!j.is_number() || jsonFloat(j, ignored)) return true;
    why = j.dump() + " does not fit a float";
    return false;
}

} // namespace detail

// The numbers of a vector that jsonFieldFits took.
template <class V, class Json> V jsonVector(const Json& j) {
    if constexpr (std::is_same_v<V, Vec2>)
        return {j[0].template get<float>(), j[1].template get<float>()};
    else
        return {j[0].template get<float>(), j[1].template get<float>(), j[2].template get<float>()};
}

// Whether `j` can be written into a field of `type` with `range`: its shape and type, floats that stay
// finite, whole numbers that the type holds, numbers inside the range (each vector component, each array
// element). False with the reason in `why` ("expected a number, got a string (float)", "-1 is out of range,
// must be above 0", "element 2: ..."). A record only has to be an object (its fields are checked one by
// one as they are written); references and assets have to be names, ids or null. With `assets`, an asset
// field is named by its kind in the reason ("(mesh)"), else as "(asset)".
template <class Json>
bool jsonFieldFits(const FieldType& type, const FieldRange& range, const Json& j, std::string& why,
                   const AssetLibrary* assets = nullptr) {
    auto expect = [&](const char* what) {
        const std::string kind = type.kind == FieldKind::Asset && assets
                                     ? std::string(assets->kindName(type.assetTag))
                                     : std::string(fieldKindName(type.kind));
        why = std::string("expected ") + what + ", got " + jsonTypeName(j) + " (" + kind + ")";
        return false;
    };
    auto inRange = [&](const auto& value) {
        why = fieldRangeProblem(type, range, &value);
        return why.empty();
    };
    switch (type.kind) {
    case FieldKind::Bool: return j.is_boolean() || expect("true or false");
    case FieldKind::Int: {
        long long x = 0;
        switch (jsonInt(j, type, x)) {
        case JsonInt::NotWhole: return expect("a whole number");
        case JsonInt::Outside: why = jsonIntOutside(j, type); return false;
        case JsonInt::Fits: break;
        }
        why = range.problem(static_cast<double>(x));
        return why.empty();
    }
    case FieldKind::Float: {
        if (!j.is_number()) return expect("a number");
        float x = 0;
        return detail::jsonFiniteFloats(j, why) && jsonFloat(j, x) && inRange(x);
    }
    case FieldKind::String: return j.is_string() || expect("a string");
    case FieldKind::Vec2:
        if (!detail::jsonNumbers(j, 2, 2)) return expect("[x, y]");
        return detail::jsonFiniteFloats(j, why) && inRange(jsonVector<Vec2>(j));
    case FieldKind::Vec3:
        if (!detail::jsonNumbers(j, 3, 3)) return expect("[x, y, z]");
        return detail::jsonFiniteFloats(j, why) && inRange(jsonVector<Vec3>(j));
    case FieldKind::Quat:
        return detail::jsonNumbers(j, 3, 3) ? detail::jsonFiniteFloats(j, why)
                                            : expect("Euler angles [x, y, z]");
    case FieldKind::Color:
        return detail::jsonNumbers(j, 3, 4) ? detail::jsonFiniteFloats(j, why)
                                            : expect("[r, g, b] or [r, g, b, a]");
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef:
    case FieldKind::Asset: return j.is_null() || j.is_string() || expect("a name or an id (or null)");
    case FieldKind::Curve: {
        if (!j.is_array()) return expect("an array of keys [time, value, inTangent, outTangent]");
        for (const auto& key : j)
            if (!detail::jsonNumbers(key, 2, 4) || key.size() == 3)
                return expect("keys of [time, value, inTangent, outTangent]");
        return detail::jsonFiniteFloats(j, why);
    }
    case FieldKind::Record: return j.is_object() || expect("an object of the record's fields");
    case FieldKind::Array: {
        if (!j.is_array()) return expect("an array");
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string inner;
            if (!jsonFieldFits(*type.element, range, j[i], inner, assets)) {
                why = "element " + std::to_string(i) + ": " + inner;
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

} // namespace Brackenfold::Engine
