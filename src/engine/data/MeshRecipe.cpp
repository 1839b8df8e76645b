/*
 * Turns a JSON terrain description into a Heightfield and samples that into a triangle mesh.
 * readHeightfield checks the fields through Reader, which builds the error paths, and hands over
 * its result only when the whole description is good. heightAt layers noise, hills, flats and
 * ramps at one point, and build calls it once per grid vertex before deriving normals, texture
 * coordinates and indices. Both divide by values such as cell counts, hill radii, noise scale and
 * texture tile, so a Heightfield filled in by hand must keep these above zero, as the reader does.
 */
#include "engine/data/MeshRecipe.h"

#include "engine/data/FieldJson.h"
#include "engine/data/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace Brackenfold::Engine {

using Json = nlohmann::json;

namespace {

// Limit per axis. The largest grid has 1025 * 1025 = 1,050,625 vertices, which 32-bit indices hold
// easily.
constexpr int kMaxCells = 1024;

// 1 inside a zone, easing to 0 at `blend` metres outside it (smoothstep), 0 beyond.
float zoneWeight(float outside, float blend) {
    if (outside <= 0) return 1;
    // A blend of 0 gives a hard edge; returning here also keeps the division below away from zero.
    if (blend <= 0 || outside >= blend) return 0;
    const float x = outside / blend;
    // With a blend of 10, a point 2.5 outside has x = 0.25 and weight 1 - 0.0625 * 2.5 = 0.84375.
    return 1 - x * x * (3 - 2 * x);
}

// A value in [-1, 1] for a lattice point, the same for the same point and seed.
float latticeValue(int ix, int iz, int seed) {
    // Unsigned arithmetic wraps, so negative lattice coordinates and large products have a defined
    // result, which signed overflow would not.
    std::uint32_t h = static_cast<std::uint32_t>(ix) * 73856093u ^
                      static_cast<std::uint32_t>(iz) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 16 bits, 0 to 65535, become 0 to 2 after the division and -1 to 1 after the
    // subtraction.
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

// Smoothly interpolated lattice values, one lattice cell per `scale` metres.
float valueNoise(float x, float z, float scale, int seed) {
    const float fx = x / scale, fz = z / scale;
    // floor, not truncation, keeps the fraction in 0 to 1 on the negative side: x = -5 at scale 20
    // gives -0.25, so cell -1 and fraction 0.75.
    const float x0 = std::floor(fx), z0 = std::floor(fz);
    const int ix = static_cast<int>(x0), iz = static_cast<int>(z0);
    // The easing is level at both ends, so neighbouring cells meet without a crease at the lattice
    // lines.
    auto ease = [](float t) { return t * t * (3 - 2 * t); };
    const float tx = ease(fx - x0), tz = ease(fz - z0);
    const float a = latticeValue(ix, iz, seed), b = latticeValue(ix + 1, iz, seed);
    const float c = latticeValue(ix, iz + 1, seed), d = latticeValue(ix + 1, iz + 1, seed);
    // Blends along x on the cell's near and far edges, then between those two results along z.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

// Field-by-field reading with the field's path in every message.
class Reader {
public:
    // Holds references to the caller's error and warnings, so both must outlive the reader.
    Reader(std::string& error, std::vector<std::string>& warnings) : error_(error), warnings_(warnings) {}

    bool failed() const { return !error_.empty(); }

    // Keeps the first message and ignores later ones. The result is always false, so a caller can
    // report and leave in one return statement.
    bool fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = "field '" + path + "' " + what;
        return false;
    }

    // Lists the members of `object` that are not in `known`.
    void warnUnknown(const Json& object, const std::string& path, std::initializer_list<const char*> known) {
        // Unknown members only add warnings, so a misspelt optional field shows up here while its
        // default stays in force.
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool isKnown = false;
            for (const char* k : known)
                isKnown = isKnown || it.key() == k;
            if (!isKnown) {
                std::string line = "field '";
                line.append(path).append(".").append(it.key()).append("' is not known; it is skipped.");
                warnings_.push_back(std::move(line));
            }
        }
    }

    // A number that fits a float (so its float is finite).
    static bool finite(const Json& j) {
        float ignored = 0;
        return jsonFloat(j, ignored);
    }

    // A number; absent leaves `out` as it is unless `required`.
    bool number(const Json& object, const char* key, const std::string& path, float& out, bool required,
                bool positive = false, bool nonNegative = false) {
        const std::string p = path + "." + key;
        // The presence test has to come first, because operator[] on a const JSON object has no
        // defined result for a missing key.
        if (!object.contains(key)) return required ? fail(p, "is missing.") : true;
        const Json& j = object[key];
        if (!finite(j)) return fail(p, "must be a number.");
        const float v = j.get<float>();
        if (positive && !(v > 0)) return fail(p, "must be a number above 0.");
        if (nonNegative && v < 0) return fail(p, "must be a number of 0 or more.");
        // Assigned only after the checks, so a refused number leaves the caller's value as it was.
        out = v;
        return true;
    }

    // [a, b]; absent leaves `out` as it is unless `required`.
    bool pair(const Json& object, const char* key, const std::string& path, Vec2& out, bool required,
              bool positive = false) {
        const std::string p = path + "." + key;
        if (!object.contains(key)) return required ? fail(p, "is missing.") : true;
        const Json& j = object[key];
        // The size is tested before the elements are touched; the short circuit keeps j[0] and
        // j[1] from being read out of range.
        if (!j.is_array() || j.size() != 2 || !finite(j[0]) || !finite(j[1]))
            return fail(p, "must be a pair of numbers [a, b].");
        const Vec2 v{j[0].get<float>(), j[1].get<float>()};
        if (positive && !(v.x > 0 && v.y > 0)) return fail(p, "must be two numbers above 0.");
        out = v;
        return true;
    }

    // A list of objects, each read by `each(item, path)`.
    template <class F> bool list(const Json& object, const char* key, const std::string& path, F&& each) {
        if (!object.contains(key)) return true;
        const std::string p = path + "." + key;
        const Json& j = object[key];
        if (!j.is_array()) return fail(p, "must be a list of objects.");
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Produces paths such as heightfield.hills[2], which the callback extends with the
            // member's name.
            std::string itemPath = p;
            itemPath.append("[").append(std::to_string(i)).append("]");
            if (!j[i].is_object()) return fail(itemPath, "must be an object.");
            // The callback has recorded its own message by the time it returns false, so the loop
            // only has to stop.
            if (!each(j[i], itemPath)) return false;
        }
        return true;
    }

private:
    std::string& error_;
    std::vector<std::string>& warnings_;
};

} // namespace

// The order of the steps shapes the result: noise and hills add up, while flats and ramps pull the
// height reached so far towards their own. Where zones overlap, the later one therefore has the
// last word.
float Heightfield::heightAt(float x, float z) const {
    float h = base;
    if (noiseAmplitude != 0) {
        const float coarse = valueNoise(x, z, noiseScale, noiseSeed);
        const float fine = valueNoise(x, z, noiseScale * 0.5f, noiseSeed + 7919);
        // The weights sum to 1, so the noise stays within plus or minus the amplitude.
        h += noiseAmplitude * (0.7f * coarse + 0.3f * fine);
    }
    for (const Hill& hill : hills) {
        // Dividing by the radii turns an oval into a unit circle, with d = 1 on the rim. The y of
        // a Vec2 holds z here.
        const float dx = (x - hill.center.x) / hill.radius.x, dz = (z - hill.center.y) / hill.radius.y;
        const float d = std::sqrt(dx * dx + dz * dz);
        // The bump gives full height at the centre, half at d = 0.5 and nothing at the rim. A hill
        // of height 6 and radius 40 adds 3 at 20 metres out.
        if (d < 1) h += hill.height * 0.5f * (1 + std::cos(kPi * d));
    }
    for (const Flat& f : flats) {
        float outside = 0;
        // A positive radius marks a disc. Inside it the distance is negative, which zoneWeight
        // treats as full weight.
        if (f.radius > 0) {
            outside = std::hypot(x - f.center.x, z - f.center.y) - f.radius;
        } else {
            // Overshoot past each side, 0 within it. For size [20, 10], a point 13 along x and 9
            // along z from the centre gives 3 and 4, so it is 5 outside and the blend rounds the
            // corners.
            const float ox = std::max(0.0f, std::abs(x - f.center.x) - f.size.x * 0.5f);
            const float oz = std::max(0.0f, std::abs(z - f.center.y) - f.size.y * 0.5f);
            outside = std::hypot(ox, oz);
        }
        const float w = zoneWeight(outside, f.blend);
        // Ground at 4 pulled towards a flat at 0 with weight 0.84375 ends at 0.625.
        if (w > 0) h += (f.height - h) * w;
    }
    for (const Ramp& r : ramps) {
        const Vec2 axis{r.to.x - r.from.x, r.to.y - r.from.y};
        const float length = std::hypot(axis.x, axis.y);
        // Coinciding ends give no direction to divide out, so such a ramp has no effect.
        if (!(length > 0)) continue;
        const Vec2 u{axis.x / length, axis.y / length};
        const float px = x - r.from.x, pz = z - r.from.y;
        // With u of unit length, this is the distance along the centre line from the start, and
        // the next value is the sideways distance from that line.
        const float along = px * u.x + pz * u.y;
        const float across = std::abs(px * u.y - pz * u.x);
        // Distance beyond whichever end was passed, 0 between the ends.
        const float oa = along < 0 ? -along : std::max(0.0f, along - length);
        const float oc = std::max(0.0f, across - r.width * 0.5f);
        const float w = zoneWeight(std::hypot(oa, oc), r.blend);
        if (w <= 0) continue;
        // Clamped so the blend area past an end holds that end's height instead of continuing the
        // incline. On a ramp 20 long from 0 to 5, 5 metres along gives 1.25 and 23 metres along
        // gives 5.
        const float t = std::clamp(along / length, 0.0f, 1.0f);
        const float target = r.fromHeight + (r.toHeight - r.fromHeight) * t;
        h += (target - h) * w;
    }
    return h;
}

void Heightfield::build(Mesh& mesh) const {
    const int nx = cellsX, nz = cellsZ;
    // One more sample line than cells: 160 cells need 161 columns.
    const std::size_t columns = static_cast<std::size_t>(nx) + 1, rows = static_cast<std::size_t>(nz) + 1;
    const float dx = size.x / static_cast<float>(nx), dz = size.y / static_cast<float>(nz);
    // Centres the grid on the origin: a size of 400 in 160 cells runs from -200 to 200 in steps of
    // 2.5.
    const float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f;
    auto xAt = [&](std::size_t i) { return x0 + dx * static_cast<float>(i); };
    auto zAt = [&](std::size_t j) { return z0 + dz * static_cast<float>(j); };

    // All heights are sampled before any vertex is made, because each normal needs its neighbours'
    // heights, including those in the next row.
    std::vector<float> heights(columns * rows);
    for (std::size_t j = 0; j < rows; ++j)
        for (std::size_t i = 0; i < columns; ++i)
            heights[j * columns + i] = heightAt(xAt(i), zAt(j));

    // Old geometry is dropped first, so a mesh that already has content can be rebuilt.
    mesh.vertices.clear();
    mesh.normals.clear();
    mesh.uv.clear();
    mesh.indices.clear();
    mesh.vertices.reserve(columns * rows);
    mesh.normals.reserve(columns * rows);
    mesh.uv.reserve(columns * rows);
    for (std::size_t j = 0; j < rows; ++j) {
        for (std::size_t i = 0; i < columns; ++i) {
            const float x = xAt(i), z = zAt(j), h = heights[j * columns + i];
            mesh.vertices.push_back({x, h, z});
            // The slope from the neighbouring samples (one-sided at the border).
            const std::size_t il = i > 0 ? i - 1 : i, ir = i + 1 < columns ? i + 1 : i;
            const std::size_t jb = j > 0 ? j - 1 : j, jf = j + 1 < rows ? j + 1 : j;
            // The index gap is 2 inside the grid and 1 at a border, never 0, since there are at
            // least two columns and rows. Neighbours at 1 and 2 with dx 2.5 give a slope of 1 / 5
            // = 0.2.
            const float slopeX =
                (heights[j * columns + ir] - heights[j * columns + il]) / (dx * static_cast<float>(ir - il));
            const float slopeZ =
                (heights[jf * columns + i] - heights[jb * columns + i]) / (dz * static_cast<float>(jf - jb));
            // A surface y = h(x, z) has this direction as its normal. The fixed 1 in y keeps it
            // facing up and its length above zero.
            mesh.normals.push_back(normalized(Vec3{-slopeX, 1, -slopeZ}));
            // Taken from the position in metres, so the repeat does not depend on the cell count.
            // Values can be negative: x = -200 with a tile of 8 gives -25.
            mesh.uv.push_back({x / textureTile, z / textureTile});
        }
    }
    mesh.indices.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz) * 6);
    for (std::size_t j = 0; j < static_cast<std::size_t>(nz); ++j) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(nx); ++i) {
            // a (x0, z0), b (x1, z0), c (x1, z1), d (x0, z1): clockwise seen from above, facing up.
            const auto a = static_cast<std::uint32_t>(j * columns + i);
            const auto b = a + 1;
            // Rows lie `columns` entries apart, so this is the same column one row further along
            // z.
            const auto d = static_cast<std::uint32_t>(a + columns);
            const auto c = d + 1;
            // Two triangles share the diagonal a-c. In a grid 160 cells wide the first cell yields
            // 0, 162, 1 and 0, 161, 162.
            for (std::uint32_t k : {a, c, b, a, d, c})
                mesh.indices.push_back(k);
        }
    }
    // Comes last because it reads the finished vertices; it also raises the revision, so no
    // separate touch() is needed.
    mesh.recalculateBounds();
}

bool readHeightfield(const Json& value, Heightfield& out, std::string& error,
                     std::vector<std::string>& warnings) {
    // fail() keeps any message already present, so text left from an earlier call would hide this
    // one's.
    error.clear();
    Reader r(error, warnings);
    const std::string root = "heightfield";
    if (!value.is_object()) return r.fail(root, "must be an object with 'size' and 'cells'.");
    r.warnUnknown(value, root, {"size", "cells", "base", "textureTile", "noise", "hills", "flats", "ramps"});

    // Everything is read into this local, so `out` stays unchanged when a field is refused.
    Heightfield h;
    if (!r.pair(value, "size", root, h.size, true, true)) return false;
    if (!value.contains("cells")) return r.fail(root + ".cells", "is missing.");
    {
        const Json& c = value["cells"];
        long long nx = 0, nz = 0;
        auto cellCount = [](const Json& j, long long& n) {
            // The range is tested only once the value is known to be a fitting whole number.
            return jsonInt(j, fieldTypeOf<int>(), n) == JsonInt::Fits && n >= 1 && n <= kMaxCells;
        };
        if (!c.is_array() || c.size() != 2 || !cellCount(c[0], nx) || !cellCount(c[1], nz))
            return r.fail(root + ".cells",
                          "must be two whole numbers [nx, nz] from 1 to " + std::to_string(kMaxCells) + ".");
        h.cellsX = static_cast<int>(nx);
        h.cellsZ = static_cast<int>(nz);
    }
    if (!r.number(value, "base", root, h.base, false)) return false;
    if (!r.number(value, "textureTile", root, h.textureTile, false, true)) return false;

    if (value.contains("noise")) {
        const Json& n = value["noise"];
        const std::string p = root + ".noise";
        if (!n.is_object()) return r.fail(p, "must be an object with 'amplitude' and 'scale'.");
        r.warnUnknown(n, p, {"amplitude", "scale", "seed"});
        // Required once 'noise' is given, whereas scale and seed fall back to the struct's
        // defaults.
        if (!r.number(n, "amplitude", p, h.noiseAmplitude, true)) return false;
        if (!r.number(n, "scale", p, h.noiseScale, false, true)) return false;
        if (n.contains("seed")) {
            long long seed = 0;
            // The message takes its limits from the same field type as the check, so the two
            // cannot drift apart.
            if (jsonInt(n["seed"], fieldTypeOf<int>(), seed) != JsonInt::Fits)
                return r.fail(p + ".seed", "must be a whole number from " +
                                               std::to_string(intFieldMin(fieldTypeOf<int>())) + " to " +
                                               std::to_string(intFieldMax(fieldTypeOf<int>())) + ".");
            h.noiseSeed = static_cast<int>(seed);
        }
    }

    auto readHill = [&](const Json& item, const std::string& p) {
        r.warnUnknown(item, p, {"center", "radius", "height"});
        Heightfield::Hill hill;
        if (!r.pair(item, "center", p, hill.center, true)) return false;
        if (!item.contains("radius")) return r.fail(p + ".radius", "is missing.");
        // A single number stands for a circle: 40 is stored as {40, 40}.
        if (item["radius"].is_array()) {
            if (!r.pair(item, "radius", p, hill.radius, true, true)) return false;
        } else {
            float radius = 0;
            if (!r.number(item, "radius", p, radius, true, true)) return false;
            hill.radius = {radius, radius};
        }
        if (!r.number(item, "height", p, hill.height, true)) return false;
        h.hills.push_back(hill);
        return true;
    };
    auto readFlat = [&](const Json& item, const std::string& p) {
        r.warnUnknown(item, p, {"center", "size", "radius", "height", "blend"});
        Heightfield::Flat flat;
        if (!r.pair(item, "center", p, flat.center, true)) return false;
        const bool rect = item.contains("size"), disc = item.contains("radius");
        // Equal flags mean both or neither were given. heightAt tells the shapes apart by the
        // radius alone, so exactly one must be present.
        if (rect == disc) return r.fail(p, "must give either 'size' [sx, sz] or 'radius'.");
        if (rect && !r.pair(item, "size", p, flat.size, true, true)) return false;
        if (disc && !r.number(item, "radius", p, flat.radius, true, true)) return false;
        // Remembered separately because 0 is a valid height and cannot stand for a missing one.
        flat.hasHeight = item.contains("height");
        if (!r.number(item, "height", p, flat.height, false)) return false;
        if (!r.number(item, "blend", p, flat.blend, false, false, true)) return false;
        h.flats.push_back(flat);
        return true;
    };
    auto readRamp = [&](const Json& item, const std::string& p) {
        r.warnUnknown(item, p, {"from", "to", "width", "height", "blend"});
        Heightfield::Ramp ramp;
        if (!r.pair(item, "from", p, ramp.from, true) || !r.pair(item, "to", p, ramp.to, true)) return false;
        // heightAt would silently skip such a ramp, so it is reported here.
        if (ramp.from == ramp.to) return r.fail(p + ".to", "must differ from 'from'.");
        if (!r.number(item, "width", p, ramp.width, true, true)) return false;
        Vec2 heights{};
        if (!r.pair(item, "height", p, heights, true)) return false;
        ramp.fromHeight = heights.x;
        ramp.toHeight = heights.y;
        if (!r.number(item, "blend", p, ramp.blend, false, false, true)) return false;
        h.ramps.push_back(ramp);
        return true;
    };
    if (!r.list(value, "hills", root, readHill) || !r.list(value, "flats", root, readFlat) ||
        !r.list(value, "ramps", root, readRamp))
        return false;

    // A flat without its own height keeps the ground's height at its centre (hills and noise, before any
    // zone): "level this spot".
    Heightfield natural = h;
    natural.flats.clear();
    natural.ramps.clear();
    for (Heightfield::Flat& f : h.flats)
        if (!f.hasHeight) f.height = natural.heightAt(f.center.x, f.center.y);
    out = std::move(h);
    return true;
}

} // namespace Brackenfold::Engine
