/*
 * Copies meshes into GL buffers and keeps them for as long as they are needed. upload() finds or
 * rebuilds the entry of a mesh and marks it used, draw() issues the call for such an entry, and
 * dropUnused() removes entries whose mesh is gone and clears the marks for the next round. All of
 * it, the destructor included, needs the GL context to be current.
 */
#include "engine/render/gl/Meshes.h"

#include "engine/data/Mesh.h"

#include <cstddef>
#include <epoxy/gl.h>
#include <vector>

namespace Brackenfold::Engine::gl {

namespace {

// Interleaved layout of 32 bytes, which the attribute pointers in upload() describe: position at
// 0, normal at 12, uv at 24. A change here must be made there and in the shaders' inputs as well.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

} // namespace

MeshCache::~MeshCache() {
    for (auto& [key, m] : meshes_)
        release(m);
}

// Zeroing the names makes a second release do nothing and tells upload() that the entry has no
// buffers.
void MeshCache::release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

// Without a normal per vertex every triangle gets its own flat normal.
GpuMesh* MeshCache::upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    g.used = true;
    // The key is a bare address, which a new mesh may reuse after the old one is freed, so the
    // weak pointer must still lead to this mesh. An empty mesh keeps its vertex array too, so it
    // returns null here without being rebuilt at each call.
    if (g.vao && g.source.lock() == mesh && g.revision == mesh->revision()) return g.count ? &g : nullptr;
    release(g);
    g.source = mesh;
    g.revision = mesh->revision();

    const std::size_t n = mesh->vertices.size();
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Leftover indices that make no full triangle are ignored (8 indices give 2 triangles), and a
    // triangle that points past the vertices is left out whole.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
        if (mesh->indices[i] < n && mesh->indices[i + 1] < n && mesh->indices[i + 2] < n)
            indices.insert(indices.end(), {mesh->indices[i], mesh->indices[i + 1], mesh->indices[i + 2]});
    g.indexed = mesh->normals.size() == n;
    g.hasUv = n > 0 && mesh->uv.size() == n;
    auto uvOf = [&](std::size_t i) { return g.hasUv ? mesh->uv[i] : Vec2{}; };
    if (g.indexed) {
        vertices.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 p = mesh->vertices[i], q = normalized(mesh->normals[i]);
            const Vec2 t = uvOf(i);
            vertices[i] = {{p.x, p.y, p.z}, {q.x, q.y, q.z}, {t.x, t.y}};
        }
        g.count = static_cast<GLsizei>(indices.size());
    } else {
        // Flat normals cannot be shared between triangles, so each corner becomes a vertex of its
        // own: a cube of 8 vertices and 12 triangles turns into 36 vertices, drawn without
        // indices.
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            const Vec3 a = mesh->vertices[indices[i]], b = mesh->vertices[indices[i + 1]],
                       c = mesh->vertices[indices[i + 2]];
            // Clockwise as seen from outside, in our left-handed frame.
            const Vec3 f = normalized(cross(b - a, c - a));
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = mesh->vertices[indices[i + k]];
                const Vec2 t = uvOf(indices[i + k]);
                vertices.push_back({{p.x, p.y, p.z}, {f.x, f.y, f.z}, {t.x, t.y}});
            }
        }
        g.count = static_cast<GLsizei>(vertices.size());
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
    // buffer must be bound first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    if (g.indexed) {
        glGenBuffers(1, &g.ibo);
        // The index buffer binding is stored in the vertex array, so it has to happen while that
        // is bound; draw() then needs to bind only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_DYNAMIC_DRAW);
    }
    glBindVertexArray(0);
    return g.count ? &g : nullptr;
}

void MeshCache::draw(const GpuMesh& g) {
    glBindVertexArray(g.vao);
    if (g.indexed)
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, g.count);
}

void MeshCache::dropUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        GpuMesh& g = it->second;
        // An entry goes only when its mesh no longer exists and no upload() has marked it since
        // the previous call. A living mesh that is out of use for a while keeps its buffers.
        if (!g.used && g.source.expired()) {
            release(g);
            it = meshes_.erase(it);
        } else {
            g.used = false;
            ++it;
        }
    }
}

} // namespace Brackenfold::Engine::gl
