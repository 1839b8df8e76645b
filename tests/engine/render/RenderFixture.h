/*
 * Builds a small runtime without a window and counts which drawables come into view or leave it.
 * Tests place objects with camera() and box() and then call update(), which runs the visibility
 * tracker and adds up what the recorders were told. Reading the counts also clears them, so a
 * result describes the changes since the previous update, not what is visible now.
 */
#pragma once

// A tiny scene for the render tests: cameras, boxes with a drawable, and a component on each box's object
// that records the shown / hidden calls it gets.

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Visibility.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Brackenfold::Engine::Testing {

class ShowRecorder : public Component {
    OAKRUN_COMPONENT(ShowRecorder, Component)
public:
    int shown = 0;
    int hidden = 0;
    void onShown() override { ++shown; }
    void onHidden() override { ++hidden; }
    // Calls since the last look, as "shown hidden" counts, then starts afresh.
    std::pair<int, int> take() { return {std::exchange(shown, 0), std::exchange(hidden, 0)}; }
};

inline std::shared_ptr<Mesh> unitCube() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "cube";
    // The three low bits of i choose the sign on x, y and z: i = 5 is binary 101 and gives (0.5,
    // -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Two triangles for each of the six faces, 36 indices in all; the first six use corners 0 to
    // 3, the face at z = -0.5.
    mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    // Must follow the vertices, from which the bounds are worked out.
    mesh->recalculateBounds();
    return mesh;
}

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
    }

    Camera& camera(const std::string& name, Vec3 position, Vec3 euler = {}) {
        Node& n = scene.createNode(name);
        n.transform().setPlacement(position, Quat::fromEuler(euler));
        return *n.add<Camera>();
    }
    Drawable& box(const std::string& name, Vec3 position, Vec3 scale = Vec3::one(), Node* parent = nullptr) {
        Node& n = scene.createNode(name, parent);
        n.transform().setLocalPosition(position);
        n.transform().setLocalScale(scale);
        n.add<MeshHolder>()->mesh = cube;
        n.add<ShowRecorder>();
        return *n.add<Drawable>();
    }
    static ShowRecorder& recorder(const Drawable& d) { return *d.node().get<ShowRecorder>(); }
    std::pair<int, int> update(float aspect = 16.0f / 9.0f) {
        tracker.update(scene, aspect);
        std::pair<int, int> all{0, 0};
        for (ShowRecorder* r : scene.findAll<ShowRecorder>(true)) {
            const auto [s, h] = r->take();
            all.first += s;
            all.second += h;
        }
        return all;
    }

    static RuntimeSettings settings() {
        RuntimeSettings s;
        s.assetRoot = OAKRUN_TEST_ASSET_DIR;
        return s;
    }

    Runtime rt{settings()};
    // A reference to a scene made by `rt`, so `rt` has to be declared first.
    Scene& scene = rt.newScene("Render_Test");
    std::shared_ptr<Mesh> cube = unitCube();
    VisibilityTracker tracker;
};

} // namespace Brackenfold::Engine::Testing
