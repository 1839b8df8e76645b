#include "builder/Turret_Looks.h"

#include "builder/Procedural_Mesh.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Brackenfold::Oakrun::Builder {

namespace {

using Engine::Mesh;
using Engine::Quat;
using Engine::Vec2;
using Engine::Vec3;

constexpr float kTile = 0.4f; // texture repeats per metre, as the hull's

Vec2 projected(const Vec3& p, const Vec3& n) {
    if (std::fabs(n.y) > 0.6f) return Vec2{p.x, p.z} * kTile;
    if (std::fabs(n.x) > std::fabs(n.z)) return Vec2{p.z, p.y} * kTile;
    return Vec2{p.x, p.y} * kTile;
}

// A flat convex polygon facing `outward`.
void polygon(Mesh& m, std::vector<Vec3> p, const Vec3& outward) {
    if (p.size() < 3) return;
    Vec3 n = Engine::cross(p[1] - p[0], p[2] - p[0]);
    for (std::size_t i = 2; i + 1 < p.size() && Engine::lengthSquared(n) < 1e-12f; ++i)
        n = Engine::cross(p[i] - p[0], p[i + 1] - p[0]);
    if (Engine::lengthSquared(n) < 1e-12f) return;
    if (Engine::dot(n, outward) < 0) {
        std::reverse(p.begin(), p.end());
        n = -n;
    }
    n = Engine::normalized(n);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& v : p) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
        m.uv.push_back(projected(v, n));
    }
    for (std::uint32_t i = 1; i + 1 < p.size(); ++i)
        m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
}

// A solid between two outlines of the same number of corners (a convex loop each), the lower at `lo`.
void loft(Mesh& m, const std::vector<Vec2>& lo, float y0, const std::vector<Vec2>& hi, float y1) {
    Vec2 c{};
    for (const Vec2& p : lo)
        c = c + p;
    c = c * (1.0f / static_cast<float>(lo.size()));
    const std::size_t n = lo.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec2 mid = (lo[i] + lo[j]) * 0.5f - c;
        polygon(
            m,
            {{lo[i].x, y0, lo[i].y}, {lo[j].x, y0, lo[j].y}, {hi[j].x, y1, hi[j].y}, {hi[i].x, y1, hi[i].y}},
            {mid.x, 0, mid.y});
    }
    std::vector<Vec3> bottom, top;
    for (std::size_t i = 0; i < n; ++i) {
        bottom.push_back({lo[i].x, y0, lo[i].y});
        top.push_back({hi[i].x, y1, hi[i].y});
    }
    polygon(m, bottom, {0, -1, 0});
    polygon(m, top, {0, 1, 0});
}

// A cylinder about the Z axis from z0 to z1, centred on (x, y).
void tube(Mesh& m, float radius0, float radius1, float z0, float z1, int segments, float x = 0, float y = 0) {
    std::vector<Vec2> a, b;
    for (int i = 0; i < segments; ++i) {
        const float t = 2 * Engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
        a.push_back({std::cos(t) * radius0, std::sin(t) * radius0});
        b.push_back({std::cos(t) * radius1, std::sin(t) * radius1});
    }
    // Lofted along Y, then turned so that Y becomes Z.
    Mesh part;
    loft(part, a, z0, b, z1);
    const Quat turn = Quat::fromEuler(90, 0, 0); // +Y to +Z
    for (std::size_t i = 0; i < part.vertices.size(); ++i) {
        const Vec3 p = turn * part.vertices[i];
        part.vertices[i] = p + Vec3{x, y, 0};
        part.normals[i] = turn * part.normals[i];
        part.uv[i] = Vec2{std::atan2(p.y, p.x) * 0.1f, p.z * kTile};
    }
    Append_Mesh(m, part);
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> mesh, const char* kind, float a, float b, float c) {
    char name[96];
    std::snprintf(name, sizeof name, "Builder_%s_%.3g_%.3g_%.3g", kind, a, b, c);
    mesh->name = name;
    mesh->recalculateBounds();
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> Make_Turret_Shell(const Turret_Shape& s) {
    auto mesh = std::make_shared<Mesh>();
    const float hl = s.Length * 0.5f, hw = s.Width * 0.5f, z = s.Center_Z;
    const float fc = std::min(s.Front_Chamfer, std::min(hl, hw) * 0.9f);
    const float rc = std::min(s.Rear_Chamfer, std::min(hl, hw) * 0.9f);
    auto outline = [&](float inset) {
        const float l = std::max(0.05f, hl - inset), w = std::max(0.05f, hw - inset);
        return std::vector<Vec2>{{-w + fc, z + l}, {w - fc, z + l},  {w, z + l - fc},  {w, z - l + rc},
                                 {w - rc, z - l},  {-w + rc, z - l}, {-w, z - l + rc}, {-w, z + l - fc}};
    };
    // A slightly drawn-in foot, then the leaning walls to the roof.
    const float foot = std::min(0.08f, s.Height * 0.2f);
    loft(*mesh, outline(0.06f), 0, outline(0), foot);
    loft(*mesh, outline(0), foot, outline(s.Top_Inset), s.Height);
    // The commander's hatch on the roof, off to the left and back.
    const float hatch = std::min(0.3f, std::min(hw, hl) * 0.35f);
    Mesh ring;
    tube(ring, hatch, hatch * 0.9f, 0, 0.12f, 16);
    const Quat up = Quat::fromEuler(-90, 0, 0); // +Z to +Y
    for (std::size_t i = 0; i < ring.vertices.size(); ++i) {
        ring.vertices[i] = up * ring.vertices[i] + Vec3{-hw * 0.4f, s.Height - 0.01f, z - hl * 0.3f};
        ring.normals[i] = up * ring.normals[i];
    }
    Append_Mesh(*mesh, ring);
    return finish(mesh, "Turret", s.Length, s.Width, s.Height);
}

std::shared_ptr<Mesh> Make_Mantlet(const Vec3& size) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f, bevel = std::min(hy, hz) * 0.4f;
    // A block with its front edges bevelled, seen from the side, lofted across the turret.
    const std::vector<Vec2> side{{-hz, -hy},       {hz - bevel, -hy}, {hz, -hy + bevel},
                                 {hz, hy - bevel}, {hz - bevel, hy},  {-hz, hy}};
    Mesh block;
    loft(block, side, -hx, side, hx); // along Y; a cyclic change of axes (a rotation) lays it across
    for (std::size_t i = 0; i < block.vertices.size(); ++i) {
        const Vec3 p = block.vertices[i], n = block.normals[i];
        block.vertices[i] = {p.y, p.z, p.x + hz * 0.5f};
        block.normals[i] = {n.y, n.z, n.x};
        block.uv[i] = projected(block.vertices[i], block.normals[i]);
    }
    Append_Mesh(*mesh, block);
    // The trunnion caps.
    Mesh caps;
    const float r = std::min(hy, hz) * 0.7f;
    tube(caps, r, r, -hx - 0.06f, hx + 0.06f, 14);
    const Quat across = Quat::fromEuler(0, 90, 0); // +Z to +X
    for (std::size_t i = 0; i < caps.vertices.size(); ++i) {
        caps.vertices[i] = across * caps.vertices[i];
        caps.normals[i] = across * caps.normals[i];
    }
    Append_Mesh(*mesh, caps);
    return finish(mesh, "Mantlet", size.x, size.y, size.z);
}

std::shared_ptr<Mesh> Make_Barrel(float length, float calibre, int muzzleType) {
    auto mesh = std::make_shared<Mesh>();
    const float r = calibre * 1.1f;
    const int seg = 16;
    tube(*mesh, r * 1.7f, r * 1.6f, 0, length * 0.22f, seg);        // the breech sleeve
    tube(*mesh, r * 1.25f, r, length * 0.22f, length * 0.93f, seg); // the tube, tapering
    if (muzzleType == 0) {
        tube(*mesh, r, r, length * 0.93f, length, seg);
    } else if (muzzleType == 1) {
        tube(*mesh, r * 1.35f, r * 1.35f, length * 0.93f, length, seg);
    } else {
        // A muzzle brake: a wide block with a baffle gap on each side.
        const float bl = std::max(calibre * 2.5f, length * 0.07f);
        const float z0 = length - bl;
        tube(*mesh, r, r, length * 0.93f, z0, seg);
        const Vec3 size{r * 4.2f, r * 2.6f, bl * 0.35f};
        Append_Mesh(*mesh, *Make_Box(size, {0, 0, z0 + size.z * 0.5f}));
        Append_Mesh(*mesh, *Make_Box(size, {0, 0, length - size.z * 0.5f}));
        tube(*mesh, r * 1.1f, r * 1.1f, z0, length, seg); // the core between the baffles
    }
    return finish(mesh, "Barrel", length, calibre, static_cast<float>(muzzleType));
}

} // namespace Brackenfold::Oakrun::Builder
