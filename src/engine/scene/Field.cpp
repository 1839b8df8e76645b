/*
 * Reads, writes, checks and copies field values through untyped pointers, steered by the FieldType
 * that describes the storage. Each pointer must therefore address a value of exactly the type
 * described; nothing here can verify it. Range checks and reference remapping both descend
 * recursively through arrays and records until they reach plain values. A range check reports its
 * first problem as text, and an empty string means the value passed. Copying assigns the whole
 * value first and then redirects the handles inside the copy.
 */
#include "engine/scene/Field.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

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
    case FieldKind::Asset: return "asset";
    case FieldKind::Curve: return "curve";
    case FieldKind::Record: return "record";
    case FieldKind::Array: return "array";
    }
    // Reached only by a number outside the enum, as every enumerator returns above.
    return "?";
}

// Widens the stored integer to long long. The pointer type has to match size and sign: the byte
// 0xFF reads as 255 when unsigned and as -1 when signed.
long long readIntField(const FieldType& type, const void* v) {
    if (!type.intSigned) {
        switch (type.intSize) {
        case 1: return *static_cast<const std::uint8_t*>(v);
        case 2: return *static_cast<const std::uint16_t*>(v);
        default: return *static_cast<const std::uint32_t*>(v); // unsigned 64-bit fields do not exist
        }
    }
    switch (type.intSize) {
    case 1: return *static_cast<const std::int8_t*>(v);
    case 2: return *static_cast<const std::int16_t*>(v);
    case 8: return *static_cast<const std::int64_t*>(v);
    default: return *static_cast<const std::int32_t*>(v);
    }
}

// The casts drop high bits without notice: 300 written to an unsigned 1-byte field is stored as
// 44. Check with fitsIntField first.
void writeIntField(const FieldType& type, void* v, long long x) {
    if (!type.intSigned) {
        switch (type.intSize) {
        case 1: *static_cast<std::uint8_t*>(v) = static_cast<std::uint8_t>(x); break;
        case 2: *static_cast<std::uint16_t*>(v) = static_cast<std::uint16_t>(x); break;
        default: *static_cast<std::uint32_t*>(v) = static_cast<std::uint32_t>(x); break;
        }
        return;
    }
    switch (type.intSize) {
    case 1: *static_cast<std::int8_t*>(v) = static_cast<std::int8_t>(x); break;
    case 2: *static_cast<std::int16_t*>(v) = static_cast<std::int16_t>(x); break;
    case 8: *static_cast<std::int64_t*>(v) = static_cast<std::int64_t>(x); break;
    default: *static_cast<std::int32_t*>(v) = static_cast<std::int32_t>(x); break;
    }
}

long long intFieldMin(const FieldType& type) {
    if (!type.intSigned) return 0;
    // Eight bytes are handled apart because the formula below would need 2^63, which a long long
    // cannot hold.
    if (type.intSize >= 8) return std::numeric_limits<long long>::min();
    // One signed byte gives -(1 << 7) = -128.
    return -(1ll << (type.intSize * 8 - 1));
}

long long intFieldMax(const FieldType& type) {
    if (type.intSize >= 8) return std::numeric_limits<long long>::max();
    // One byte gives 127 when signed and 255 when unsigned. Four unsigned bytes need 1 << 32,
    // hence the long long literal.
    return type.intSigned ? (1ll << (type.intSize * 8 - 1)) - 1 : (1ll << (type.intSize * 8)) - 1;
}

bool fitsIntField(const FieldType& type, long long x) {
    return x >= intFieldMin(type) && x <= intFieldMax(type);
}

std::string fieldNumberText(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "infinity" : "-infinity";
    // The size limit keeps the cast to long long in range. 3.0 becomes "3", while larger whole
    // numbers go through to_chars below.
    if (x == std::floor(x) && std::fabs(x) < 1e15) return std::to_string(static_cast<long long>(x));
    char text[32];
    // The shortest text that reads back as the same float, when it is one (as field values are).
    const auto f = static_cast<float>(x);
    // A float 0.1 widened to double is 0.10000000149011612; formatting it as a float gives "0.1"
    // again.
    const auto r = static_cast<double>(f) == x ? std::to_chars(text, text + sizeof text, f)
                                               : std::to_chars(text, text + sizeof text, x);
    // to_chars writes no terminating zero, so r.ptr marks the end of the text.
    return std::string(text, r.ptr);
}

std::string FieldRange::text() const {
    std::string lower, upper;
    if (min > -kInfinity) lower = (minExcluded ? "above " : "at least ") + fieldNumberText(min);
    if (max < kInfinity) upper = (maxExcluded ? "below " : "at most ") + fieldNumberText(max);
    // Only two included bounds read as "from 1 to 32". With either one excluded both phrases are
    // joined, so above(0).upTo(1) gives "above 0 and at most 1".
    if (!lower.empty() && !upper.empty() && !minExcluded && !maxExcluded)
        return "from " + fieldNumberText(min) + " to " + fieldNumberText(max);
    if (!lower.empty() && !upper.empty()) return lower + " and " + upper;
    return lower.empty() ? upper : lower;
}

std::string FieldRange::problem(double x) const {
    if (contains(x)) return {};
    // NaN fails contains() even without bounds, so it is answered here, before text(), which could
    // be empty.
    if (std::isnan(x)) return "NaN is not a number";
    return fieldNumberText(x) + " is out of range, must be " + text();
}

namespace {

std::string inside(const std::string& where, const std::string& problem) {
    // An empty problem passes through unchanged, because callers take any text as a failure.
    return problem.empty() || where.empty() ? problem : "'" + where + "': " + problem;
}

// The range as float fields see it: a bound written in the code (1e-6) and the same number written in data
// both become the nearest float, so a value exactly at the bound is inside.
FieldRange inFloats(const FieldRange& range) {
    // For example, the float nearest to 1e-6 is slightly smaller than the double 1e-6, so
    // atLeast(1e-6) would refuse it without this rounding.
    FieldRange r = range;
    auto round = [](double x) { return std::isfinite(x) ? static_cast<double>(static_cast<float>(x)) : x; };
    r.min = round(r.min);
    r.max = round(r.max);
    return r;
}

// Checks one value and returns the first problem found. `where` is the path walked so far and
// grows with each level, as in "Wheels[2].Radius".
std::string rangeProblemAt(const FieldType& type, const FieldRange& exact, const void* v,
                           const std::string& where) {
    // Ints are compared with the exact bounds. An array is not a float kind itself, so its
    // elements are handed `exact` and each call decides on rounding again.
    const bool floats =
        type.kind == FieldKind::Float || type.kind == FieldKind::Vec2 || type.kind == FieldKind::Vec3;
    const FieldRange range = floats ? inFloats(exact) : exact;
    auto number = [&](double x) { return inside(where, range.problem(x)); };
    switch (type.kind) {
    case FieldKind::Int: return number(static_cast<double>(readIntField(type, v)));
    case FieldKind::Float: return number(*static_cast<const float*>(v));
    case FieldKind::Vec2: {
        const auto& p = *static_cast<const Vec2*>(v);
        for (float x : {p.x, p.y})
            if (!range.contains(x)) return inside(where, range.problem(x) + " (each component)");
        return {};
    }
    case FieldKind::Vec3: {
        const auto& p = *static_cast<const Vec3*>(v);
        for (float x : {p.x, p.y, p.z})
            if (!range.contains(x)) return inside(where, range.problem(x) + " (each component)");
        return {};
    }
    case FieldKind::Array: {
        const std::size_t n = type.arraySize(v);
        for (std::size_t i = 0; i < n; ++i) {
            // arrayAt takes a mutable pointer, hence the const_cast; the element is only read.
            std::string p = rangeProblemAt(*type.element, exact, type.arrayAt(const_cast<void*>(v), i),
                                           where + "[" + std::to_string(i) + "]");
            if (!p.empty()) return p;
        }
        return {};
    }
    case FieldKind::Record:
        // The range passed in is not used for a record: each of its fields brings its own.
        for (const FieldInfo& f : type.record()->fields) {
            std::string p = rangeProblemAt(*f.type, f.range, f.address(const_cast<void*>(v)),
                                           where.empty() ? f.name : where + "." + f.name);
            if (!p.empty()) return p;
        }
        return {};
    default: return {};
    }
}

} // namespace

std::string fieldRangeProblem(const FieldType& type, const FieldRange& range, const void* value) {
    // Starts with an empty path, so a plain number gets its problem text without a name in front.
    return rangeProblemAt(type, range, value, "");
}

// Names must match exactly; if one was registered twice, the first entry is returned.
const FieldInfo* RecordInfo::find(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

namespace {

// Redirects the handles inside a value that has already been copied, changing it in place.
void remap(const FieldType& type, void* value, const CopyMap& map) {
    switch (type.kind) {
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef: {
        HandleBase* h = type.handle(value);
        // A handle without an object is left as it is.
        if (Object* target = h->object()) {
            auto it = map.find(target);
            // A target that is not in the map lies outside the copied tree, so the copy goes on
            // referring to the same object as the source.
            if (it != map.end()) h->assign(it->second);
        }
        break;
    }
    case FieldKind::Record:
        // Only fields the record registered are visited; a handle in an unregistered member keeps
        // its old target.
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
    // The assignment must come first: it puts the source's targets into dst, and those are the
    // keys remap looks up. Remapping dst alone leaves the source's own handles untouched. With an
    // empty map no reference can change, so the walk is skipped.
    type.assign(dst, src);
    if (!map.empty()) remap(type, dst, map);
}

} // namespace Brackenfold::Engine
