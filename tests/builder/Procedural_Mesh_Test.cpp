// The builder's shapes and the convex meshes in the asset folder face outward: the renderer culls back faces,
// so a shape wound the other way shows its inside.

#include "builder/Procedural_Mesh.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/Mesh.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using Engine::Vec3;

// Every triangle's winding normal cross(b - a, c - a) points away from the centre of the mesh's bounds, and
// agrees with the stored vertex normals where the mesh has them.
void expectOutward(const Engine::Mesh& mesh, const std::string& what) {
    ASSERT_FALSE(mesh.indices.empty()) << what;
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
    const Vec3 centre = mesh.bounds().center;
    int inward = 0, againstNormals = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.vertices.at(mesh.indices[t]), b = mesh.vertices.at(mesh.indices[t + 1]),
                   c = mesh.vertices.at(mesh.indices[t + 2]);
        const Vec3 n = Engine::cross(b - a, c - a);
        const Vec3 centroid = (a + b + c) * (1.0f / 3.0f);
        if (Engine::dot(n, centroid - centre) <= 0) ++inward;
        if (mesh.normals.size() == mesh.vertices.size() && Engine::dot(n, mesh.normals[mesh.indices[t]]) <= 0)
            ++againstNormals;
    }
    EXPECT_EQ(inward, 0) << what << ": triangles facing the centre";
    EXPECT_EQ(againstNormals, 0) << what << ": triangles wound against their normals";
}

TEST(Procedural_Mesh, BuilderShapesFaceOutward) {
    struct Case {
        std::string what;
        std::shared_ptr<Engine::Mesh> mesh;
    };
    const Case cases[] = {
        {"unit box", Builder::Make_Box({1, 1, 1})},
        {"flat hull box off centre", Builder::Make_Box({3.2f, 1.1f, 6.4f}, {0, 0.4f, -0.3f})},
        {"suspension arm box", Builder::Make_Box({0.08f, 0.12f, 0.5f}, {0, 0, -0.25f})},
        {"road wheel", Builder::Make_Cylinder(0.3f, 0.4f)},
        {"thin coarse wheel", Builder::Make_Cylinder(0.5f, 0.05f, 6)},
        {"triangle wheel", Builder::Make_Cylinder(0.2f, 0.3f, 3)},
    };
    for (const Case& c : cases)
        expectOutward(*c.mesh, c.what);
}

// (The conifer crown is three stacked cones, not convex: the bases of the upper ones face the centre.)
TEST(Procedural_Mesh, ConvexAssetMeshesFaceOutwardTheSameWay) {
    Engine::Log log;
    log.setPrinting(false);
    Engine::ComponentRegistry classes;
    Engine::AssetLibrary assets(OAKRUN_TEST_ASSET_DIR, classes, log);
    for (const char* name : {"primitives/cube", "props/tree_trunk", "props/round_crown"}) {
        const std::shared_ptr<Engine::Mesh> mesh = assets.find<Engine::Mesh>(name);
        ASSERT_NE(mesh, nullptr) << name;
        expectOutward(*mesh, name);
    }
}

} // namespace
