#pragma once

// Meshes on the GPU: each scene mesh uploaded once and again whenever its geometry changes, forgotten once
// nobody draws it and its data is gone.

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Brackenfold::Engine {
class Mesh;
}

namespace Brackenfold::Engine::gl {

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t revision = 0;
    unsigned vao = 0, vbo = 0, ibo = 0; // GL names
    int count = 0;
    bool indexed = false;
    bool hasUv = false;
    bool used = false;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh on the GPU (nullptr when it has no triangles). Vertex attributes: 0 position, 1 normal,
    // 2 texture coordinates.
    GpuMesh* upload(const std::shared_ptr<Mesh>& mesh);
    // Draws its triangles with the program in use (and leaves its vertex array bound).
    static void draw(const GpuMesh& mesh);
    // Forgets the meshes nobody drew this frame whose data is gone.
    void dropUnused();

private:
    static void release(GpuMesh& m);
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

} // namespace Brackenfold::Engine::gl
