#include "builder/Procedural_Mesh.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace Brackenfold::Oakrun::Builder {

using Engine::Mesh;
using Engine::Quat;
using Engine::Vec2;
using Engine::Vec3;

void Hull_Shape::describe(Engine::RecordBuilder<Hull_Shape>& r) {
    using R = Engine::FieldRange;
    r.field("Length", &Hull_Shape::Length, R::atLeast(0))
        .field("Lower_Width", &Hull_Shape::Lower_Width, R::above(0))
        .field("Upper_Width", &Hull_Shape::Upper_Width, R::above(0))
        .field("Deck_Width", &Hull_Shape::Deck_Width, R::above(0))
        .field("Bottom", &Hull_Shape::Bottom)
        .field("Fender", &Hull_Shape::Fender)
        .field("Deck", &Hull_Shape::Deck)
        .field("Nose_Height", &Hull_Shape::Nose_Height)
        .field("Glacis_Run", &Hull_Shape::Glacis_Run, R::atLeast(0))
        .field("Lower_Front_Run", &Hull_Shape::Lower_Front_Run, R::atLeast(0))
        .field("Tail_Height", &Hull_Shape::Tail_Height)
        .field("Rear_Upper_Run", &Hull_Shape::Rear_Upper_Run, R::atLeast(0))
        .field("Rear_Lower_Run", &Hull_Shape::Rear_Lower_Run, R::atLeast(0))
        .field("Fender_Length", &Hull_Shape::Fender_Length, R::atLeast(0))
        .field("Texture_Size", &Hull_Shape::Texture_Size, R::above(0));
}

namespace {

// ---- faces ------------------------------------------------------------------------------------------------

// Where a vertex takes its texture coordinates from.
using UvRule = std::function<Vec2(const Vec3& position, const Vec3& normal)>;

UvRule flat(Vec2 uv) {
    return [uv](const Vec3&, const Vec3&) { return uv; };
}

// The bands of the "wheel_parts" texture.
const Vec2 kRubber{0.125f, 0.5f}, kPaint{0.375f, 0.5f}, kMetal{0.625f, 0.5f}, kDark{0.875f, 0.5f};

// Newell's normal of a polygon: the direction of cross(b - a, c - a) for its triangles, area-weighted.
Vec3 newell(const std::vector<Vec3>& p) {
    Vec3 n{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec3& a = p[i];
        const Vec3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Appends faces to a mesh. Each face is given with a direction that points out of the solid it bounds; its
// corners are put in the order that makes its triangles face that way.
class Faces {
public:
    Faces(Mesh& m, UvRule uv) : m_(m), uv_(std::move(uv)) {}
    void setUv(UvRule uv) { uv_ = std::move(uv); }

    // A flat convex polygon.
    void polygon(std::vector<Vec3> p, const Vec3& outward) {
        if (p.size() < 3) return;
        Vec3 n = newell(p);
        if (Engine::lengthSquared(n) < 1e-14f) return; // degenerate
        if (Engine::dot(n, outward) < 0) {
            std::reverse(p.begin(), p.end());
            n = -n;
        }
        n = Engine::normalized(n);
        const auto base = static_cast<std::uint32_t>(m_.vertices.size());
        for (const Vec3& v : p)
            push(v, n);
        for (std::uint32_t i = 1; i + 1 < p.size(); ++i)
            m_.indices.insert(m_.indices.end(), {base, base + i, base + i + 1});
    }

    // A quad of a curved surface with a normal at each corner (all on the outward side).
    void smoothQuad(const Vec3 (&p)[4], const Vec3 (&n)[4]) {
        const Vec3 outward = n[0] + n[1] + n[2] + n[3];
        int order[4] = {0, 1, 2, 3};
        if (Engine::dot(newell({p[0], p[1], p[2], p[3]}), outward) < 0) {
            order[1] = 3;
            order[3] = 1;
        }
        const auto base = static_cast<std::uint32_t>(m_.vertices.size());
        for (int i : order)
            push(p[i], Engine::normalized(n[i]));
        m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    // A quad with its own normals and texture coordinates at each corner (all normals on the outward side).
    void quad(const Vec3 (&p)[4], const Vec3 (&n)[4], const Vec2 (&uv)[4]) {
        const Vec3 outward = n[0] + n[1] + n[2] + n[3];
        int order[4] = {0, 1, 2, 3};
        if (Engine::dot(newell({p[0], p[1], p[2], p[3]}), outward) < 0) {
            order[1] = 3;
            order[3] = 1;
        }
        const auto base = static_cast<std::uint32_t>(m_.vertices.size());
        for (int i : order) {
            m_.vertices.push_back(p[i]);
            m_.normals.push_back(Engine::normalized(n[i]));
            m_.uv.push_back(uv[i]);
        }
        m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    // A box by its corners' extremes, turned by `turn` about `pivot`.
    void box(const Vec3& lo, const Vec3& hi, const Quat& turn = Quat::identity(), const Vec3& pivot = {}) {
        auto at = [&](float x, float y, float z) { return pivot + turn * (Vec3{x, y, z} - pivot); };
        const float xs[2] = {lo.x, hi.x}, ys[2] = {lo.y, hi.y}, zs[2] = {lo.z, hi.z};
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                std::vector<Vec3> q;
                for (int k = 0; k < 4; ++k) {
                    const int a = k == 1 || k == 2, b = k >= 2;
                    float x = 0, y = 0, z = 0;
                    if (axis == 0) x = xs[side], y = ys[a], z = zs[b];
                    if (axis == 1) y = ys[side], x = xs[a], z = zs[b];
                    if (axis == 2) z = zs[side], x = xs[a], y = ys[b];
                    q.push_back(at(x, y, z));
                }
                Vec3 out{};
                out[axis] = side ? 1.0f : -1.0f;
                polygon(q, turn * out);
            }
    }

    // ---- solids of revolution about the local Y axis, `n` segments ----------------------------------------

    static Vec3 around(float r, float a, float y) { return {r * std::cos(a), y, r * std::sin(a)}; }

    // The side of a cylinder of radius r from y0 to y1; `outer` faces away from the axis.
    void band(float r, float y0, float y1, int n, bool outer) {
        for (int i = 0; i < n; ++i) {
            const float a0 = angle(i, n), a1 = angle(i + 1, n);
            const float s = outer ? 1.0f : -1.0f;
            const Vec3 p[4] = {around(r, a0, y0), around(r, a1, y0), around(r, a1, y1), around(r, a0, y1)};
            const Vec3 nr[4] = {around(s, a0, 0), around(s, a1, 0), around(s, a1, 0), around(s, a0, 0)};
            smoothQuad(p, nr);
        }
    }
    // A flat ring (or, with r0 = 0, a disc) at height y facing +Y (`up`) or -Y.
    void annulus(float r0, float r1, float y, int n, bool up) {
        const Vec3 out{0, up ? 1.0f : -1.0f, 0};
        if (r0 <= 0) {
            std::vector<Vec3> p;
            for (int i = 0; i < n; ++i)
                p.push_back(around(r1, angle(i, n), y));
            polygon(p, out);
            return;
        }
        for (int i = 0; i < n; ++i) {
            const float a0 = angle(i, n), a1 = angle(i + 1, n);
            polygon({around(r0, a0, y), around(r1, a0, y), around(r1, a1, y), around(r0, a1, y)}, out);
        }
    }
    // A closed cylinder from y0 to y1 (y0 < y1).
    void cylinder(float r, float y0, float y1, int n) {
        band(r, y0, y1, n, true);
        annulus(0, r, y1, n, true);
        annulus(0, r, y0, n, false);
    }
    // A closed thick ring (a tyre, a rim) from y0 to y1.
    void ring(float r0, float r1, float y0, float y1, int n) {
        band(r1, y0, y1, n, true);
        band(r0, y0, y1, n, false);
        annulus(r0, r1, y1, n, true);
        annulus(r0, r1, y0, n, false);
    }
    // A flat ring whose outer edge is given point by point (a sprocket's teeth): `outline` is a list of
    // (angle, radius) around the whole turn; the inner edge is the circle r0 at the same angles.
    void profiledRing(const std::vector<Vec2>& outline, float r0, float y0, float y1) {
        const std::size_t n = outline.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % n];
            const Vec3 a0 = around(a.y, a.x, y0), a1 = around(a.y, a.x, y1);
            const Vec3 b0 = around(b.y, b.x, y0), b1 = around(b.y, b.x, y1);
            const Vec3 mid = (a0 + b0) * 0.5f;
            polygon({a0, b0, b1, a1}, Vec3{mid.x, 0, mid.z}); // the outer edge
            const Vec3 i0 = around(r0, a.x, y0), j0 = around(r0, b.x, y0);
            const Vec3 i1 = around(r0, a.x, y1), j1 = around(r0, b.x, y1);
            polygon({i0, j0, j1, i1}, -Vec3{mid.x, 0, mid.z}); // the inner edge
            polygon({i1, j1, b1, a1}, {0, 1, 0});
            polygon({i0, j0, b0, a0}, {0, -1, 0});
        }
    }

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(m_.vertices.size()); }

    // Turns (and then moves) every vertex made since `from`.
    void place(std::uint32_t from, const Quat& turn, const Vec3& offset) {
        for (std::size_t i = from; i < m_.vertices.size(); ++i) {
            m_.vertices[i] = turn * m_.vertices[i] + offset;
            m_.normals[i] = turn * m_.normals[i];
        }
    }

private:
    static float angle(int i, int n) { return Engine::kPi * 2.0f * static_cast<float>(i % n) / n; }

    void push(const Vec3& v, const Vec3& n) {
        m_.vertices.push_back(v);
        m_.normals.push_back(n);
        m_.uv.push_back(uv_(v, n));
    }

    Mesh& m_;
    UvRule uv_;
};

std::string label(const char* kind, float a, float b, float c) {
    char text[96];
    std::snprintf(text, sizeof text, "Builder_%s_%.3g_%.3g_%.3g", kind, a, b, c);
    return text;
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> mesh) {
    mesh->recalculateBounds();
    return mesh;
}

// ---- the hull ---------------------------------------------------------------------------------------------

// A point of a side profile: (z, y).
using Profile = std::vector<Vec2>;

// The part of a convex profile at or above the height `y` (one clip of Sutherland and Hodgman).
Profile clipBelow(const Profile& p, float y) {
    Profile out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        const bool aIn = a.y >= y, bIn = b.y >= y;
        if (aIn) out.push_back(a);
        if (aIn != bIn) {
            const float t = (y - a.y) / (b.y - a.y);
            out.push_back({a.x + (b.x - a.x) * t, y});
        }
    }
    return out;
}

// A prism of a convex side profile whose half width is h0 + h1 × y: planar side plates, sloped when h1 is
// not 0.
void prism(Faces& f, const Profile& p, float h0, float h1) {
    if (p.size() < 3) return;
    Vec2 centre{};
    for (const Vec2& q : p)
        centre += q;
    centre = centre / static_cast<float>(p.size());
    auto at = [&](const Vec2& q, float side) { return Vec3{side * (h0 + h1 * q.y), q.y, q.x}; };
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec3> plate;
        for (const Vec2& q : p)
            plate.push_back(at(q, side));
        f.polygon(plate, {side, 0, 0});
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        const Vec2 out = (a + b) * 0.5f - centre;
        f.polygon({at(a, -1), at(a, 1), at(b, 1), at(b, -1)}, {0, out.y, out.x});
    }
}

} // namespace

std::shared_ptr<Mesh> Make_Box(const Vec3& size, const Vec3& center) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = label("Box", size.x, size.y, size.z);
    // Each face shows the whole texture once.
    const Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return center + Vec3{x * h.x, y * h.y, z * h.z}; };
    auto quad = [&](const Vec3(&c)[4], const Vec3& normal) {
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            mesh->vertices.push_back(c[i]);
            mesh->normals.push_back(normal);
            mesh->uv.push_back(uv[i]);
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    quad({p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1)}, {1, 0, 0});
    quad({p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1)}, {-1, 0, 0});
    quad({p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1)}, {0, 1, 0});
    quad({p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1)}, {0, -1, 0});
    quad({p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1)}, {0, 0, 1});
    quad({p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1)}, {0, 0, -1});
    return finish(mesh);
}

std::shared_ptr<Mesh> Make_Cylinder(float radius, float width, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = label("Cylinder", radius, width, static_cast<float>(segments));
    if (segments < 3) segments = 3;
    Faces f(*mesh, [radius](const Vec3& p, const Vec3& n) {
        if (std::fabs(n.y) > 0.5f) return Vec2{0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.z / radius};
        return Vec2{std::atan2(p.z, p.x) / (2 * Engine::kPi) + 0.5f, p.y > 0 ? 1.0f : 0.0f};
    });
    f.cylinder(radius, -width * 0.5f, width * 0.5f, segments);
    return finish(mesh);
}

std::string Hull_Shape_Problem(const Hull_Shape& s, const Turret_Ring& ring) {
    auto num = [](float v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", v);
        return std::string(t);
    };
    if (!(s.Deck > s.Bottom)) return "Deck: must be above Bottom (" + num(s.Bottom) + "), not " + num(s.Deck);
    if (!(s.Fender > s.Bottom && s.Fender < s.Deck))
        return "Fender: must lie between Bottom and Deck (" + num(s.Bottom) + " to " + num(s.Deck) +
               "), not " + num(s.Fender);
    for (const auto& [name, y] :
         {std::pair{"Nose_Height", s.Nose_Height}, std::pair{"Tail_Height", s.Tail_Height}})
        if (!(y >= s.Bottom && y <= s.Deck))
            return std::string(name) + ": must lie between Bottom and Deck (" + num(s.Bottom) + " to " +
                   num(s.Deck) + "), not " + num(y);
    if (!(s.Glacis_Run + s.Rear_Upper_Run < s.Length))
        return "Glacis_Run: with Rear_Upper_Run (" + num(s.Rear_Upper_Run) +
               ") it must leave some deck within " + "Length (" + num(s.Length) + "), not " +
               num(s.Glacis_Run);
    if (!(s.Lower_Front_Run + s.Rear_Lower_Run < s.Length))
        return "Lower_Front_Run: with Rear_Lower_Run (" + num(s.Rear_Lower_Run) +
               ") it must leave some belly within Length (" + num(s.Length) + "), not " +
               num(s.Lower_Front_Run);
    if (!(s.Upper_Width >= s.Lower_Width))
        return "Upper_Width: must be at least Lower_Width (" + num(s.Lower_Width) + "), not " +
               num(s.Upper_Width);
    if (ring.radius > 0 && !(ring.height > 0))
        return "Turret_Ring_Height: must be above 0, not " + num(ring.height);
    if (ring.radius > 0 && !(ring.radius * 2 <= s.Deck_Width))
        return "Turret_Ring_Radius: the ring must fit on the deck (Deck_Width " + num(s.Deck_Width) +
               "), not " + num(ring.radius);
    return {};
}

std::shared_ptr<Mesh> Make_Hull(const Hull_Shape& s, const Turret_Ring& ring) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = label("Hull", s.Length, s.Upper_Width, s.Deck - s.Bottom);
    const float tile = 1.0f / s.Texture_Size;
    Faces f(*mesh, [tile](const Vec3& p, const Vec3& n) {
        const Vec3 a{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        if (a.x >= a.y && a.x >= a.z) return Vec2{p.z, p.y} * tile;
        if (a.y >= a.z) return Vec2{p.x, p.z} * tile;
        return Vec2{p.x, p.y} * tile;
    });
    const float front = s.Length * 0.5f, rear = -s.Length * 0.5f;
    const Profile side = {
        {front, s.Nose_Height}, {front - s.Glacis_Run, s.Deck},      {rear + s.Rear_Upper_Run, s.Deck},
        {rear, s.Tail_Height},  {rear + s.Rear_Lower_Run, s.Bottom}, {front - s.Lower_Front_Run, s.Bottom},
    };
    // The lower hull between the tracks, and over it the upper hull spreading out over the tracks.
    prism(f, side, s.Lower_Width * 0.5f, 0);
    const float slope = (s.Deck_Width - s.Upper_Width) * 0.5f / (s.Deck - s.Fender);
    prism(f, clipBelow(side, s.Fender), s.Upper_Width * 0.5f - slope * s.Fender, slope);

    // Fender plates over the tracks beyond the upper hull, with a short mudguard bent down at each end.
    if (s.Fender_Length > 0) {
        const float half = s.Fender_Length * 0.5f, t = 0.03f;
        for (float sideSign : {-1.0f, 1.0f}) {
            const float x0 = sideSign * s.Lower_Width * 0.5f, x1 = sideSign * s.Upper_Width * 0.5f;
            const Vec3 lo{std::min(x0, x1), s.Fender - t, -half}, hi{std::max(x0, x1), s.Fender, half};
            f.box(lo, hi);
            for (float end : {-1.0f, 1.0f}) {
                const Vec3 pivot{0, s.Fender - t * 0.5f, end * half};
                const float drop = 0.18f;
                f.box({lo.x, s.Fender - t - drop, end * half - t * 0.5f},
                      {hi.x, s.Fender - t * 0.5f, end * half + t * 0.5f},
                      Quat::angleAxis(-end * 25.0f, {1, 0, 0}), pivot);
            }
        }
    }

    // The engine deck's grille at the back, and two headlights on the glacis.
    const float deckRear = rear + s.Rear_Upper_Run, deckFront = front - s.Glacis_Run;
    const float grille = std::min(1.2f, (deckFront - deckRear) * 0.35f);
    for (int i = 0; i < 5; ++i) {
        const float z = deckRear + 0.1f + grille * (static_cast<float>(i) + 0.5f) / 5.0f;
        const float w = s.Deck_Width * 0.3f;
        f.box({-w, s.Deck, z - 0.03f}, {w, s.Deck + 0.035f, z + 0.03f});
    }
    const float run = s.Glacis_Run, rise = s.Deck - s.Nose_Height;
    if (run > 0.05f) {
        const float lampZ = front - run * 0.35f, lampY = s.Nose_Height + rise * 0.35f;
        const float tilt = std::atan2(rise, run) * Engine::kRad2Deg;
        for (float sideSign : {-1.0f, 1.0f}) {
            const std::uint32_t from = f.vertexCount();
            f.cylinder(0.07f, -0.02f, 0.08f, 12);
            // Standing on the glacis: its axis along the plate's normal.
            f.place(from, Quat::angleAxis(tilt, {1, 0, 0}), {sideSign * s.Lower_Width * 0.36f, lampY, lampZ});
        }
    }

    // Two hatches at the front of the deck, tow hooks on the nose, stowage boxes on the rear fenders beyond
    // the hull, and a silencer across the tail.
    for (float sideSign : {-1.0f, 1.0f}) {
        // A hatch where it clears the turret ring; none where it would not.
        const float hatch = 0.26f;
        const Vec3 at{sideSign * s.Deck_Width * 0.3f, s.Deck, deckFront - 0.35f};
        const float clear = ring.radius > 0 ? std::hypot(at.x - ring.center.x, at.z - ring.center.z) -
                                                  (ring.radius + hatch + 0.05f)
                                            : 1.0f;
        if (clear > 0) {
            const std::uint32_t from = f.vertexCount();
            f.cylinder(hatch, 0, 0.05f, 16);
            f.box({-0.05f, 0.05f, -0.2f}, {0.05f, 0.08f, 0.2f}); // the hinge
            f.place(from, Quat::identity(), at);
        }
        f.box({sideSign * s.Lower_Width * 0.3f - 0.05f, s.Nose_Height - 0.1f, front - 0.06f},
              {sideSign * s.Lower_Width * 0.3f + 0.05f, s.Nose_Height + 0.02f, front + 0.08f});
        const float over = (s.Fender_Length - s.Length) * 0.5f;
        if (over > 0.3f) {
            const float inner = s.Lower_Width * 0.5f + 0.06f, outer = s.Upper_Width * 0.5f - 0.05f;
            f.box({sideSign > 0 ? inner : -outer, s.Fender, rear - over + 0.08f},
                  {sideSign > 0 ? outer : -inner, s.Fender + 0.2f, rear - 0.04f});
        }
    }
    {
        const std::uint32_t from = f.vertexCount();
        f.cylinder(0.08f, -s.Lower_Width * 0.3f, s.Lower_Width * 0.3f, 14);
        f.place(from, Quat::angleAxis(-90, {0, 0, 1}), {0, s.Tail_Height + 0.12f, rear - 0.1f});
    }

    if (ring.radius > 0) Append_Mesh(*mesh, *Make_Turret_Ring(ring, tile));
    return finish(mesh);
}

std::shared_ptr<Mesh> Make_Turret_Ring(const Turret_Ring& ring, float tile) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = label("TurretRing", ring.radius, ring.height, 0);
    Faces f(*mesh, [tile](const Vec3& p, const Vec3& n) {
        if (std::fabs(n.y) > 0.5f) return Vec2{p.x, p.z} * tile;
        return Vec2{std::atan2(p.z, p.x) * 0.5f, p.y} * tile;
    });
    if (ring.radius > 0) {
        f.cylinder(ring.radius, -0.02f, ring.height * 0.6f, 40);
        f.cylinder(ring.radius * 0.94f, ring.height * 0.6f - 0.01f, ring.height, 40);
        f.place(0, Quat::identity(), ring.center);
    }
    return finish(mesh);
}

void Append_Mesh(Mesh& to, const Mesh& from) {
    const auto base = static_cast<std::uint32_t>(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    to.normals.insert(to.normals.end(), from.normals.begin(), from.normals.end());
    to.uv.insert(to.uv.end(), from.uv.begin(), from.uv.end());
    for (std::uint32_t i : from.indices)
        to.indices.push_back(base + i);
    to.recalculateBounds();
}

// ---- wheels -----------------------------------------------------------------------------------------------

std::shared_ptr<Mesh> Make_Wheel(Wheel_Style style, float R, float W) {
    auto mesh = std::make_shared<Mesh>();
    const char* kinds[] = {"RoadWheel", "SupportWheel", "IdlerWheel", "Sprocket"};
    mesh->name = label(kinds[static_cast<int>(style)], R, W, 0);
    Faces f(*mesh, flat(kPaint));
    auto paint = [&](Vec2 band) { f.setUv(flat(band)); };
    const float hw = W * 0.5f;
    const float gap = W * 0.14f; // half the gap between the two discs, where the guide horns pass
    const float recess = std::min(0.03f, (hw - gap) * 0.35f);
    const int n = 28;

    // Bolt heads in a circle on the outer face at height y.
    auto bolts = [&](int count, float radius, float size, float y, float phase) {
        for (int i = 0; i < count; ++i) {
            const float a = phase + 360.0f * static_cast<float>(i) / static_cast<float>(count);
            const Quat turn = Quat::angleAxis(a, {0, 1, 0});
            const std::uint32_t from = f.vertexCount();
            f.box({-size, y - 0.005f, -size}, {size, y + size * 1.2f, size});
            f.place(from, turn, turn * Vec3{0, 0, radius});
        }
    };
    // Radial bars between two radii at height y0..y1 (spokes, ribs).
    auto spokes = [&](int count, float r0, float r1, float halfWidth, float y0, float y1, float phase) {
        for (int i = 0; i < count; ++i) {
            const Quat turn = Quat::angleAxis(
                phase + 360.0f * static_cast<float>(i) / static_cast<float>(count), {0, 1, 0});
            const std::uint32_t from = f.vertexCount();
            f.box({-halfWidth, y0, r0}, {halfWidth, y1, r1});
            f.place(from, turn, {});
        }
    };

    switch (style) {
    case Wheel_Style::Road:
    case Wheel_Style::Support: {
        const bool road = style == Wheel_Style::Road;
        const float tyre = road ? 0.84f : 0.8f;
        for (float s : {1.0f, -1.0f}) {
            const std::uint32_t from = f.vertexCount();
            paint(kRubber);
            f.ring(R * tyre, R, gap, hw, n);
            paint(kPaint);
            f.cylinder(R * tyre, gap, hw - recess, n);
            paint(kMetal);
            f.cylinder(R * 0.3f, gap * 0.5f, hw + 0.012f, 16);
            if (s > 0) {
                paint(kDark);
                f.cylinder(R * 0.13f, hw, hw + 0.024f, 12);
                paint(kMetal);
                bolts(road ? 8 : 5, R * 0.22f, R * 0.025f, hw + 0.012f, 0);
                if (road) {
                    paint(kPaint);
                    spokes(6, R * 0.32f, R * tyre * 0.97f, R * 0.035f, hw - recess - 0.005f,
                           hw - recess * 0.45f, 30);
                    paint(kDark);
                    // Lightening holes between the ribs.
                    for (int i = 0; i < 6; ++i) {
                        const Quat turn = Quat::angleAxis(60.0f * static_cast<float>(i), {0, 1, 0});
                        const std::uint32_t hole = f.vertexCount();
                        f.cylinder(R * 0.11f, hw - recess - 0.004f, hw - recess + 0.002f, 10);
                        f.place(hole, Quat::identity(), turn * Vec3{0, 0, R * 0.58f});
                    }
                }
            }
            if (s < 0) f.place(from, Quat::angleAxis(180, {1, 0, 0}), {});
        }
        paint(kMetal);
        f.cylinder(R * 0.25f, -gap, gap, 16); // the axle between the discs
        break;
    }
    case Wheel_Style::Idler: {
        for (float s : {1.0f, -1.0f}) {
            const std::uint32_t from = f.vertexCount();
            paint(kMetal);
            f.ring(R * 0.86f, R, gap, hw, n);
            paint(kPaint);
            f.ring(R * 0.78f, R * 0.86f, gap + 0.01f, hw - 0.012f, n);
            spokes(6, R * 0.26f, R * 0.8f, R * 0.05f, gap + (hw - gap) * 0.25f, hw - (hw - gap) * 0.25f,
                   s > 0 ? 0.0f : 30.0f);
            paint(kMetal);
            f.cylinder(R * 0.28f, 0, hw + 0.015f, 16);
            if (s > 0) {
                paint(kDark);
                f.cylinder(R * 0.12f, hw, hw + 0.03f, 12);
                paint(kMetal);
                bolts(6, R * 0.2f, R * 0.025f, hw + 0.015f, 30);
            }
            if (s < 0) f.place(from, Quat::angleAxis(180, {1, 0, 0}), {});
        }
        break;
    }
    case Wheel_Style::Sprocket: {
        // An even number of teeth, each centred on its angle, so that the wheel is symmetric and a tooth's
        // tip marks its radius on the X axis.
        const int teeth = 2 * std::max(4, static_cast<int>(std::lround(R * 18.0f)));
        const float root = R * 0.93f;
        const float step = Engine::kPi * 2.0f / static_cast<float>(teeth);
        std::vector<Vec2> outline; // (angle, radius)
        for (int k = 0; k < teeth; ++k) {
            const float a = step * static_cast<float>(k);
            outline.push_back({a - step * 0.1f, R});
            outline.push_back({a, R});
            outline.push_back({a + step * 0.1f, R});
            outline.push_back({a + step * 0.25f, root});
            outline.push_back({a + step * 0.5f, root});
            outline.push_back({a + step * 0.75f, root});
        }
        for (Vec2& p : outline)
            if (p.x < 0) p.x += Engine::kPi * 2.0f;
        std::rotate(outline.begin(), outline.begin() + 1, outline.end()); // in order of angle from 0
        for (float s : {1.0f, -1.0f}) {
            const std::uint32_t from = f.vertexCount();
            paint(kMetal);
            const float y0 = hw - (hw - gap) * 0.45f;
            f.profiledRing(outline, R * 0.6f, y0, hw);
            paint(kPaint);
            f.cylinder(R * 0.62f, gap, hw - 0.01f, n);
            spokes(8, R * 0.3f, R * 0.6f, R * 0.03f, hw - 0.012f, hw + 0.005f, 22.5f);
            paint(kMetal);
            f.cylinder(R * 0.3f, hw - 0.02f, hw + 0.02f, 16);
            if (s > 0) {
                paint(kDark);
                f.cylinder(R * 0.14f, hw + 0.01f, hw + 0.045f, 12);
                paint(kMetal);
                bolts(8, R * 0.22f, R * 0.022f, hw + 0.02f, 0);
            }
            if (s < 0) f.place(from, Quat::angleAxis(180, {1, 0, 0}), {});
        }
        paint(kMetal);
        f.cylinder(R * 0.35f, -gap, gap, 16);
        break;
    }
    }
    return finish(mesh);
}

// ---- track links ------------------------------------------------------------------------------------------

std::shared_ptr<Mesh> Make_Track_Link(float pitch, float width, float thickness, bool left, bool second) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = label(second ? "TrackLink2" : "TrackLink", pitch, width, left ? 1.0f : -1.0f);
    Faces f(*mesh, flat(kMetal));
    const float hw = width * 0.5f, ht = thickness * 0.5f, hp = pitch * 0.5f;
    const float plate = hp * 0.78f;          // half the plate's length: the rest is the hinge
    const float outer = left ? -1.0f : 1.0f; // the side of the track away from the hull, in X

    // The plate, and the hinge knuckles at both joints, each over alternate quarters of the width so that
    // the neighbours' knuckles interleave.
    f.box({-hw, -ht, -plate}, {hw, ht, plate});
    const float knuckle = ht * 0.8f;
    // Counted from the outer edge, so that the two sides' links mirror each other.
    for (int q = 0; q < 4; ++q) {
        const float e0 = outer * (hw - width * 0.25f * static_cast<float>(q)),
                    e1 = e0 - outer * width * 0.25f;
        const float x0 = std::min(e0, e1), x1 = std::max(e0, e1);
        const float z = (q % 2 == 0) ? hp - knuckle : -hp + knuckle;
        const std::uint32_t from = f.vertexCount();
        f.cylinder(knuckle, x0 + 0.003f, x1 - 0.003f, 8);
        // The cylinder stands on Y; lay it across the track (along X).
        f.place(from, Quat::angleAxis(-90, {0, 0, 1}), {0, 0, z});
    }

    // The grouser across the outer face (-Y), a little shorter on the inner edge; on the second shape it sits
    // behind the middle.
    f.setUv(flat(kDark));
    const float g = thickness * 0.45f;
    const float gz = second ? -plate * 0.35f : plate * 0.15f;
    const float inner = -outer * (hw - width * 0.08f);
    f.box({std::min(outer * hw, inner), -ht - g, gz - pitch * 0.09f},
          {std::max(outer * hw, inner), -ht, gz + pitch * 0.09f});
    // The end connector over the pin ends on the outer edge.
    f.setUv(flat(kMetal));
    f.box({std::min(outer * hw, outer * (hw - width * 0.1f)), -ht * 1.1f, -hp * 0.95f},
          {std::max(outer * hw, outer * (hw - width * 0.1f)), ht * 1.1f, hp * 0.95f});

    if (!second) {
        // The guide horn on the inner face, tapering towards the wheels' axles.
        const float h = thickness * 1.6f, base = hp * 0.55f, top = hp * 0.3f, hx = width * 0.05f;
        const std::vector<Vec3> sideA = {
            {-hx, ht, -base}, {-hx, ht, base}, {-hx * 0.7f, ht + h, top}, {-hx * 0.7f, ht + h, -top}};
        std::vector<Vec3> sideB;
        for (const Vec3& v : sideA)
            sideB.push_back({-v.x, v.y, v.z});
        f.polygon(sideA, {-1, 0, 0});
        f.polygon(sideB, {1, 0, 0});
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const Vec3 mid = (sideA[i] + sideA[j]) * 0.5f;
            f.polygon({sideA[i], sideA[j], sideB[j], sideB[i]}, {0, mid.y - (ht + h * 0.5f), mid.z});
        }
    } else {
        // Two low pads where the road wheels' tyres run.
        for (float s : {-1.0f, 1.0f})
            f.box({s > 0 ? width * 0.08f : -width * 0.3f, ht, -plate * 0.7f},
                  {s > 0 ? width * 0.3f : -width * 0.08f, ht + thickness * 0.12f, plate * 0.7f});
    }
    return finish(mesh);
}

std::shared_ptr<Mesh> Make_Track_Pin(float width, float radius) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = label("TrackPin", width, radius, 0);
    Faces f(*mesh, flat(kMetal));
    f.cylinder(radius, -width * 0.5f, width * 0.5f, 8);
    f.setUv(flat(kDark));
    f.cylinder(radius * 1.5f, width * 0.5f - 0.01f, width * 0.5f + 0.006f, 6); // the nuts
    f.cylinder(radius * 1.5f, -width * 0.5f - 0.006f, -width * 0.5f + 0.01f, 6);
    f.place(0, Quat::angleAxis(-90, {0, 0, 1}), {});
    return finish(mesh);
}

// ---- scroll tracks ----------------------------------------------------------------------------------------

std::shared_ptr<Mesh> Make_Scroll_Track(const std::vector<Scroll_Station>& stations, float length,
                                        const Scroll_Belt& belt, const std::vector<int>& stationGroup,
                                        std::vector<int>& vertexGroup) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = label("ScrollTrack", length, belt.width, belt.height);
    vertexGroup.clear();
    const std::size_t n = stations.size();
    if (n < 3) return finish(mesh);
    Faces f(*mesh, flat({0, 0}));
    const float x0 = belt.centreX - belt.width * 0.5f, x1 = belt.centreX + belt.width * 0.5f;
    const float hh = belt.height * 0.5f;
    auto at = [](float x, Vec2 p) { return Vec3{x, p.y, p.x}; };
    auto dir = [](Vec2 v) { return Vec3{0, v.y, v.x}; };
    auto tag = [&](std::size_t from, int group) {
        vertexGroup.resize(mesh->vertices.size(), -1);
        for (std::size_t v = from; v < vertexGroup.size(); ++v)
            vertexGroup[v] = group;
    };
    // The belt, station to station; the last joins the first at the whole length, where the texture has made
    // a whole number of repeats.
    for (std::size_t i = 0; i < n; ++i) {
        const Scroll_Station& a = stations[i];
        const Scroll_Station& b = stations[(i + 1) % n];
        const float ua = a.along / belt.repeat, ub = (i + 1 == n ? length : b.along) / belt.repeat;
        const Vec2 ao = a.point + a.normal * hh, ai = a.point - a.normal * hh;
        const Vec2 bo = b.point + b.normal * hh, bi = b.point - b.normal * hh;
        const Vec3 na = dir(a.normal), nb = dir(b.normal);
        const int ga = stationGroup[i], gb = stationGroup[(i + 1) % n];
        // Each quad's corners at station a take a's group, those at b b's: four corners, two of each.
        auto emit = [&](const Vec3(&p)[4], const Vec3(&nr)[4], const Vec2(&uv)[4]) {
            const std::size_t from = mesh->vertices.size();
            f.quad(p, nr, uv);
            vertexGroup.resize(mesh->vertices.size(), -1);
            for (std::size_t v = from; v < mesh->vertices.size(); ++v) {
                const Vec3 q = mesh->vertices[v];
                const bool atA = Engine::lengthSquared(Vec3{0, q.y, q.z} - Vec3{0, ao.y, ao.x}) < 1e-10f ||
                                 Engine::lengthSquared(Vec3{0, q.y, q.z} - Vec3{0, ai.y, ai.x}) < 1e-10f;
                vertexGroup[v] = atA ? ga : gb;
            }
        };
        emit({at(x0, ao), at(x1, ao), at(x1, bo), at(x0, bo)}, {na, na, nb, nb},
             {Vec2{ua, 0}, Vec2{ua, 1}, Vec2{ub, 1}, Vec2{ub, 0}});
        emit({at(x0, ai), at(x1, ai), at(x1, bi), at(x0, bi)}, {-na, -na, -nb, -nb},
             {Vec2{ua, 0}, Vec2{ua, 1}, Vec2{ub, 1}, Vec2{ub, 0}});
        const Vec3 side{1, 0, 0};
        emit({at(x1, ao), at(x1, ai), at(x1, bi), at(x1, bo)}, {side, side, side, side},
             {Vec2{ua, 0.97f}, Vec2{ua, 1}, Vec2{ub, 1}, Vec2{ub, 0.97f}});
        emit({at(x0, ao), at(x0, ai), at(x0, bi), at(x0, bo)}, {-side, -side, -side, -side},
             {Vec2{ua, 0}, Vec2{ua, 0.03f}, Vec2{ub, 0.03f}, Vec2{ub, 0}});
    }

    // Guide teeth on the inner face, `spacing` apart along the belt, where the belt under them moves as one.
    if (belt.guideHeight > 0 && belt.guideSpacing > 0 && !belt.guideX.empty()) {
        f.setUv(flat({0.5f, 0.5f}));
        const int teeth = static_cast<int>(std::floor(length / belt.guideSpacing));
        std::size_t i = 0;
        for (int j = 0; j < teeth; ++j) {
            const float s = (static_cast<float>(j) + 0.5f) * belt.guideSpacing;
            while (i + 1 < n && stations[i + 1].along <= s)
                ++i;
            const Scroll_Station& a = stations[i];
            const Scroll_Station& b = stations[(i + 1) % n];
            const float sb = i + 1 == n ? length : b.along;
            if (stationGroup[i] != stationGroup[(i + 1) % n] || !(sb > a.along)) continue;
            const float t = (s - a.along) / (sb - a.along);
            const Vec2 p = a.point + (b.point - a.point) * t;
            const Vec2 nrm = Engine::normalized(a.normal + (b.normal - a.normal) * t);
            const Vec2 along = Engine::normalized(b.point - a.point);
            const Vec2 foot = p - nrm * hh;
            for (float gx : belt.guideX) {
                const std::size_t from = mesh->vertices.size();
                const float hx = belt.guideWidth * 0.5f;
                const Vec2 f0 = foot - along * (belt.guideFoot * 0.5f),
                           f1 = foot + along * (belt.guideFoot * 0.5f);
                const Vec2 tip = foot - nrm * belt.guideHeight;
                const Vec2 t0 = tip - along * (belt.guideTip * 0.5f),
                           t1 = tip + along * (belt.guideTip * 0.5f);
                const float x = belt.centreX + gx;
                const Vec3 inward = dir(-nrm);
                f.polygon({at(x - hx, f0), at(x - hx, f1), at(x - hx * 0.7f, t1), at(x - hx * 0.7f, t0)},
                          {-1, 0, 0});
                f.polygon({at(x + hx, f0), at(x + hx, f1), at(x + hx * 0.7f, t1), at(x + hx * 0.7f, t0)},
                          {1, 0, 0});
                f.polygon({at(x - hx * 0.7f, t0), at(x + hx * 0.7f, t0), at(x + hx * 0.7f, t1),
                           at(x - hx * 0.7f, t1)},
                          inward);
                f.polygon({at(x - hx, f1), at(x + hx, f1), at(x + hx * 0.7f, t1), at(x - hx * 0.7f, t1)},
                          dir(along));
                f.polygon({at(x - hx, f0), at(x + hx, f0), at(x + hx * 0.7f, t0), at(x - hx * 0.7f, t0)},
                          dir(-along));
                tag(from, stationGroup[i]);
            }
        }
    }
    vertexGroup.resize(mesh->vertices.size(), -1);
    return finish(mesh);
}

} // namespace Brackenfold::Oakrun::Builder
