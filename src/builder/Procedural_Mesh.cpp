#include "builder/Procedural_Mesh.h"

#include "engine/core/MathUtil.h"

#include <cmath>
#include <cstdio>

namespace Brackenfold::Oakrun::Builder {

namespace {

void addQuad(Engine::Mesh& m, const Engine::Vec3 (&corner)[4], const Engine::Vec3& normal) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const Engine::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corner[i]);
        m.normals.push_back(normal);
        m.uv.push_back(uv[i]);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::string label(const char* kind, float a, float b, float c) {
    char text[96];
    std::snprintf(text, sizeof text, "Builder_%s_%.3g_%.3g_%.3g", kind, a, b, c);
    return text;
}

} // namespace

std::shared_ptr<Engine::Mesh> Make_Box(const Engine::Vec3& size, const Engine::Vec3& center) {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = label("Box", size.x, size.y, size.z);
    const Engine::Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return center + Engine::Vec3{x * h.x, y * h.y, z * h.z}; };
    // Each face wound so that cross(b - a, c - a) of its triangles points outward, as in the mesh files: the
    // renderer's front faces, seen clockwise on the screen in the engine's left-handed frame.
    addQuad(*mesh, {p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1)}, {1, 0, 0});
    addQuad(*mesh, {p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1)}, {-1, 0, 0});
    addQuad(*mesh, {p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1)}, {0, 1, 0});
    addQuad(*mesh, {p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1)}, {0, -1, 0});
    addQuad(*mesh, {p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1)}, {0, 0, 1});
    addQuad(*mesh, {p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1)}, {0, 0, -1});
    mesh->recalculateBounds();
    return mesh;
}

std::shared_ptr<Engine::Mesh> Make_Cylinder(float radius, float width, int segments) {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = label("Cylinder", radius, width, static_cast<float>(segments));
    if (segments < 3) segments = 3;
    const float hw = width * 0.5f;
    auto rim = [&](int i, float y) {
        const float a = Engine::kPi * 2.0f * static_cast<float>(i) / static_cast<float>(segments);
        return Engine::Vec3{radius * std::cos(a), y, radius * std::sin(a)};
    };
    for (int i = 0; i < segments; ++i) {
        const Engine::Vec3 a0 = rim(i, -hw), a1 = rim(i + 1, -hw), b0 = rim(i, hw), b1 = rim(i + 1, hw);
        const float mid = Engine::kPi * 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        addQuad(*mesh, {a0, b0, b1, a1}, {std::cos(mid), 0, std::sin(mid)});
    }
    // The two flat sides, as fans around their centres.
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? hw : -hw;
        const auto centre = static_cast<std::uint32_t>(mesh->vertices.size());
        mesh->vertices.push_back({0, y, 0});
        mesh->normals.push_back({0, side == 0 ? 1.0f : -1.0f, 0});
        mesh->uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const Engine::Vec3 v = rim(i, y);
            mesh->vertices.push_back(v);
            mesh->normals.push_back({0, side == 0 ? 1.0f : -1.0f, 0});
            mesh->uv.push_back({0.5f + 0.5f * v.x / radius, 0.5f + 0.5f * v.z / radius});
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
            if (side == 0)
                mesh->indices.insert(mesh->indices.end(), {centre, a + 1, a});
            else
                mesh->indices.insert(mesh->indices.end(), {centre, a, a + 1});
        }
    }
    mesh->recalculateBounds();
    return mesh;
}

} // namespace Brackenfold::Oakrun::Builder
