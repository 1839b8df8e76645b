// Terrain meshes from a heightfield description: heights where the hills, flats and ramps put them, faces
// and normals that look up, tiling texture coordinates, a collider that lies where the surface is drawn, and
// broken fields reported by file and field.

#include "DataTestSupport.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace DataTest;

// 100 × 100 m in 2 m cells: vertex (i, j) stands at x = -50 + 2i, z = -50 + 2j.
constexpr const char* kTerrain = R"({"heightfield": {
    "size": [100, 100], "cells": [50, 50], "base": 1, "textureTile": 4,
    "hills": [{"center": [20, 20], "radius": 10, "height": 4},
              {"center": [-20, 20], "radius": [10, 4], "height": 2},
              {"center": [30, -30], "radius": 12, "height": 6}],
    "flats": [{"center": [0, -20], "size": [8, 8], "height": 3, "blend": 4},
              {"center": [30, -30], "radius": 4}],
    "ramps": [{"from": [-30, -30], "to": [-30, -10], "width": 6, "height": [0, 5], "blend": 0}]
}})";

// The terrain tests share one mesh, built from kTerrain through the asset library. A constructor
// cannot stop a test with ASSERT, so each test checks `mesh` for null before it touches a vertex.
class Terrain_Mesh : public ::testing::Test {
protected:
    // The recipe has to be on disk before `find` asks for it; the name "terrain" stands for
    // meshes/terrain.json under the temporary root.
    Terrain_Mesh() {
        assets.write("meshes/terrain.json", kTerrain);
        rt = makeRuntime(assets.root());
        mesh = rt->assets().find<Mesh>("terrain");
    }
    // The vertex at grid coordinates (x, z), which must be a multiple of 2 inside ±50.
    std::size_t at(float x, float z) const {
        // Rounds instead of truncating, so a float result just under a whole number still gives
        // the right vertex.
        const auto i = static_cast<std::size_t>(std::lround((x + 50) / 2));
        const auto j = static_cast<std::size_t>(std::lround((z + 50) / 2));
        // 50 cells need 51 vertices per row, and rows follow each other in z. Example: (-40, 40)
        // gives i = 5, j = 45 and index 45 * 51 + 5 = 2300.
        return j * 51 + i;
    }
    float height(float x, float z) const { return mesh->vertices[at(x, z)].y; }

    // Declared before the runtime, so it is destroyed after it: the folder outlives the runtime
    // that reads from it.
    TempAssets assets;
    std::unique_ptr<Runtime> rt;
    std::shared_ptr<Mesh> mesh;
};

// Samples one vertex for each rule of the recipe. Each point lies on an even coordinate, so the
// values are vertex heights with no interpolation between them.
TEST_F(Terrain_Mesh, HeightsFollowTheHillsFlatsAndRamps) {
    ASSERT_NE(mesh, nullptr) << dumpLog(rt->log());
    // Unknown fields are reported as warnings, so a count of zero also shows that each field in
    // kTerrain was recognised.
    EXPECT_EQ(countLines(rt->log(), LogLevel::Warning), 0) << dumpLog(rt->log());
    struct Point {
        const char* what;
        float x, z, expected;
    };
    // A hill adds height * 0.5 * (1 + cos(pi * d)), where d is the distance from its centre as a
    // share of the radius. 4 m out of 10 gives d = 0.4 and about 3.618 here; on the oval, 6 m out
    // of 10 gives d = 0.6 and about 1.691.
    const float hillSide = 1 + 4 * 0.5f * (1 + std::cos(kPi * 0.4f));
    const float ovalSide = 1 + 2 * 0.5f * (1 + std::cos(kPi * 0.6f));
    // Expected values follow from the base of 1. Example: the square flat reaches 4 m from its
    // centre, so x = 6 is 2 m into its 4 m blend, half way from 3 to 1, which is 2. The disc flat
    // gives no height and keeps the 1 + 6 = 7 found at its centre.
    const Point points[] = {
        {"open ground far from everything", -40, 40, 1},
        {"hill top", 20, 20, 5},
        {"0.4 of the way down the hill", 24, 20, hillSide},
        {"the hill's foot", 30, 20, 1},
        {"oval hill, half its short radius", -20, 22, 2},
        {"oval hill, 0.6 of its long radius", -14, 20, ovalSide},
        {"inside the flat", 0, -20, 3},
        {"at the flat's edge", 4, -16, 3},
        {"half way through the flat's blend", 6, -20, 2},
        {"beyond the flat's blend", 12, -20, 1},
        {"a disc flat keeps the hill top's height", 30, -30, 7},
        {"... across its whole disc", 32, -30, 7},
        {"ramp foot", -30, -30, 0},
        {"ramp middle", -30, -20, 2.5f},
        {"ramp middle, off its centre line", -28, -20, 2.5f},
        {"ramp top", -30, -10, 5},
        {"beside the ramp (no blend)", -24, -20, 1},
    };
    for (const Point& p : points)
        EXPECT_NEAR(height(p.x, p.z), p.expected, 1e-4f) << p.what << " at (" << p.x << ", " << p.z << ")";
}

// Checks the buffers' sizes first, because the later checks index vertices, normals and uv with
// the same number. Two triangles per cell make six indices.
TEST_F(Terrain_Mesh, GridFacesUpWithNormalsAndTilingTextureCoordinates) {
    ASSERT_NE(mesh, nullptr) << dumpLog(rt->log());
    ASSERT_EQ(mesh->vertices.size(), 51u * 51u);
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->indices.size(), 50u * 50u * 6u);

    // Every face looks up (the drawing culls faces seen from behind; the world is left-handed, so a face
    // listed clockwise from above has cross(b - a, c - a) pointing up).
    int downward = 0;
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
        const Vec3 a = mesh->vertices[mesh->indices[i]], b = mesh->vertices[mesh->indices[i + 1]],
                   c = mesh->vertices[mesh->indices[i + 2]];
        // Zero counts as a failure too, so upright or collapsed triangles are caught as well as
        // those facing down.
        if (cross(b - a, c - a).y <= 0) ++downward;
    }
    EXPECT_EQ(downward, 0);

    // The hills, flats and ramp do not reach this vertex or its neighbours, so the normal must
    // point straight up.
    const Vec3 flat = mesh->normals[at(-40, 40)];
    EXPECT_NEAR(flat.x, 0, 1e-6f);
    EXPECT_NEAR(flat.y, 1, 1e-6f);
    EXPECT_NEAR(flat.z, 0, 1e-6f);
    // The ramp climbs 5 m over 20 m towards +z: its normal leans back towards -z by atan(0.25).
    const Vec3 ramp = mesh->normals[at(-30, -20)];
    // 5 m over 20 m is a slope of 0.25, giving about (0, 0.970, -0.243). The vertex is on the
    // ramp's centre line with its neighbours on the ramp too, so the edges do not bend the normal.
    const Vec3 expected = normalized(Vec3{0, 1, -0.25f});
    EXPECT_NEAR(ramp.x, expected.x, 1e-4f);
    EXPECT_NEAR(ramp.y, expected.y, 1e-4f);
    EXPECT_NEAR(ramp.z, expected.z, 1e-4f);

    // One texture repeat per 4 m, aligned with the mesh's axes.
    const Vec2 uv = mesh->uv[at(-30, 18)];
    // The expected pair is (-7.5, 4.5): coordinates run on past 0..1 and below zero, and are not
    // wrapped for each tile.
    EXPECT_FLOAT_EQ(uv.x, -30.0f / 4);
    EXPECT_FLOAT_EQ(uv.y, 18.0f / 4);

    EXPECT_NEAR(mesh->bounds().min().x, -50, 1e-4f);
    EXPECT_NEAR(mesh->bounds().max().z, 50, 1e-4f);
    EXPECT_NEAR(mesh->bounds().min().y, 0, 1e-4f); // the ramp's foot
    EXPECT_NEAR(mesh->bounds().max().y, 7, 1e-4f); // the levelled hill top
}

// Casts rays down onto the collider and compares the hits with the heights expected of the drawn
// mesh.
TEST_F(Terrain_Mesh, ATriangleMeshColliderLiesWhereTheSurfaceIsDrawn) {
    ASSERT_NE(mesh, nullptr) << dumpLog(rt->log());
    rt->setPhysicsFactory(makeBulletWorld);
    Scene& scene = rt->newScene("Terrain");
    Node& ground = scene.createNode("Ground");
    // The node is moved off the origin so that a collider which ignored its transform would be
    // missed or hit at the wrong height.
    ground.transform().setPosition({100, -2, 0});
    ground.setLayer(20);
    ground.add<MeshShape>()->setMesh(mesh);
    rt->frame(1.0f / 60);

    struct Probe {
        float x, z, surface;
    };
    // Hill top, ramp middle, open ground and the middle of a flat's blend, in the mesh's own
    // coordinates.
    for (const Probe& p : {Probe{20, 20, 5}, Probe{-30, -20, 2.5f}, Probe{-40, 40, 1}, Probe{6, -20, 2}}) {
        QueryHit hit;
        // The ray runs from y = 50 to y = -50 and the mask selects layer 20, the ground's layer.
        // The assertion stops the test before an unfilled `hit` is read.
        ASSERT_TRUE(rt->physics().castRay({100 + p.x, 50, p.z}, {0, -1, 0}, 100, hit, 1u << 20))
            << "at (" << p.x << ", " << p.z << ")";
        // The node's y of -2 lowers the surface: the hill top of 5 must be hit at 3.
        EXPECT_NEAR(hit.point.y, p.surface - 2, 1e-3f) << "at (" << p.x << ", " << p.z << ")";
    }
}

// Builds the same ground with seeds 4 and 5, and seed 4 again under another name, then compares
// them vertex by vertex.
TEST(Terrain_Mesh_Noise, StaysWithinItsAmplitudeRepeatsByItsSeedAndYieldsToFlats) {
    TempAssets assets;
    // This is a printf format whose single %d takes the seed; the rest of the document is the same
    // for each mesh.
    const char* body = R"({"heightfield": {"size": [120, 120], "cells": [60, 60], "base": 2,
        "noise": {"amplitude": 0.5, "scale": 15, "seed": %d},
        "flats": [{"center": [0, 0], "size": [20, 20], "height": 2, "blend": 5}]}})";
    char text[512];
    for (int seed : {4, 5}) {
        std::snprintf(text, sizeof text, body, seed);
        assets.write("meshes/rough_" + std::to_string(seed) + ".json", text);
        // Needs its own name: meshes are cached by name, so asking for rough_4 twice would compare
        // a mesh with itself.
        if (seed == 4) assets.write("meshes/rough_again.json", text);
    }
    auto rt = makeRuntime(assets.root());
    const auto a = rt->assets().find<Mesh>("rough_4"), b = rt->assets().find<Mesh>("rough_5"),
               again = rt->assets().find<Mesh>("rough_again");
    ASSERT_TRUE(a && b && again) << dumpLog(rt->log());

    // Start beyond any possible height, so the first vertex replaces both.
    float lo = 1e9f, hi = -1e9f;
    int differs = 0;
    // One index serves the three meshes because they share size and cells, and so have 61 * 61 =
    // 3721 vertices each.
    for (std::size_t i = 0; i < a->vertices.size(); ++i) {
        const Vec3 v = a->vertices[i];
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
        EXPECT_EQ(v.y, again->vertices[i].y) << "the same seed gives the same ground";
        // Counts vertices that differ by more than 1 cm, so tiny differences do not pass for
        // another ground.
        differs += std::abs(v.y - b->vertices[i].y) > 0.01f ? 1 : 0;
        // The flat is 20 m wide, so it reaches 10 m each way from the origin; the blend starts
        // beyond that.
        if (std::abs(v.x) <= 10 && std::abs(v.z) <= 10) {
            EXPECT_FLOAT_EQ(v.y, 2) << "inside the flat";
        }
    }
    // Base 2 with amplitude 0.5 allows heights from 1.5 to 2.5.
    EXPECT_GE(lo, 1.5f);
    EXPECT_LE(hi, 2.5f);
    // Without this, a mesh with no noise at all would pass the range checks above.
    EXPECT_GT(hi - lo, 0.3f) << "the ground is uneven outside the flat";
    // Half is enough: vertices inside the flat are level under both seeds and cannot differ.
    EXPECT_GT(differs, static_cast<int>(a->vertices.size()) / 2) << "another seed, another ground";
}

// Each broken recipe must give no mesh and one error line that holds the field, the file and the
// place that asked for it.
TEST(Terrain_Mesh_Errors, BrokenFieldsAreReportedWithTheFileAndTheField) {
    struct Case {
        const char* title;
        const char* body; // the mesh document
        // Pieces expected together in a single line. Indices in field paths start at 0, so the
        // second hill is hills[1].
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"no size", R"({"heightfield": {"cells": [4, 4]}})", {"'heightfield.size'", "missing"}},
        {"negative size",
         R"({"heightfield": {"size": [-10, 10], "cells": [4, 4]}})",
         {"'heightfield.size'", "above 0"}},
        {"fractional cells",
         R"({"heightfield": {"size": [10, 10], "cells": [4.5, 4]}})",
         {"'heightfield.cells'", "whole numbers"}},
        {"too many cells",
         R"({"heightfield": {"size": [10, 10], "cells": [4, 5000]}})",
         {"'heightfield.cells'", "1024"}},
        {"zero texture tile",
         R"({"heightfield": {"size": [10, 10], "cells": [4, 4], "textureTile": 0}})",
         {"'heightfield.textureTile'"}},
        {"hill without a radius",
         R"({"heightfield": {"size": [10, 10], "cells": [4, 4],
             "hills": [{"center": [0, 0], "radius": 2, "height": 1}, {"center": [1, 1], "height": 1}]}})",
         {"'heightfield.hills[1].radius'", "missing"}},
        {"hill height as text",
         R"({"heightfield": {"size": [10, 10], "cells": [4, 4],
             "hills": [{"center": [0, 0], "radius": 2, "height": "tall"}]}})",
         {"'heightfield.hills[0].height'", "number"}},
        {"flat with both a size and a radius",
         R"({"heightfield": {"size": [10, 10], "cells": [4, 4],
             "flats": [{"center": [0, 0], "size": [2, 2], "radius": 3}]}})",
         {"'heightfield.flats[0]'", "either"}},
        {"ramp of no length",
         R"({"heightfield": {"size": [10, 10], "cells": [4, 4],
             "ramps": [{"from": [1, 1], "to": [1, 1], "width": 2, "height": [0, 1]}]}})",
         {"'heightfield.ramps[0].to'"}},
        {"heightfield and vertices together",
         R"({"heightfield": {"size": [10, 10], "cells": [4, 4]}, "vertices": [[0, 0, 0]]})",
         {"either 'heightfield' or 'vertices'"}},
    };
    for (const Case& c : cases) {
        // A new folder and runtime for each case, so that neither a cached mesh nor an earlier
        // case's log line can satisfy the checks.
        TempAssets assets;
        assets.write("meshes/broken.json", c.body);
        auto rt = makeRuntime(assets.root());
        EXPECT_EQ(rt->assets().find<Mesh>("broken", "Level/Ground, MeshHolder, field 'mesh'"), nullptr)
            << c.title;
        std::vector<std::string> pieces = c.mentions;
        // The file name comes from the asset and "Level/Ground" from the context passed to `find`,
        // so both are required whatever the field.
        pieces.push_back("broken.json");
        pieces.push_back("Level/Ground");
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, pieces), nullptr) << c.title << "\n"
                                                                         << dumpLog(rt->log());
    }

    // A field it does not know is a warning; the mesh is still made.
    TempAssets assets;
    // Holds one misspelt field at the top level and one unknown field inside a hill, to show that
    // nested fields are checked and named by their path.
    assets.write("meshes/typo.json", R"({"heightfield": {"size": [10, 10], "cells": [4, 4], "bsae": 2,
                                          "hills": [{"center": [0, 0], "radius": 2, "height": 1, "shape": 1}]}})");
    auto rt = makeRuntime(assets.root());
    EXPECT_NE(rt->assets().find<Mesh>("typo"), nullptr);
    EXPECT_NE(findLine(rt->log(), LogLevel::Warning, {"typo.json", "'heightfield.bsae'"}), nullptr)
        << dumpLog(rt->log());
    EXPECT_NE(findLine(rt->log(), LogLevel::Warning, {"typo.json", "'heightfield.hills[0].shape'"}), nullptr)
        << dumpLog(rt->log());
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
}

} // namespace
