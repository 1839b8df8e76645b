// Visibility without a window: which drawables the live cameras see, and the shown / hidden calls to the
// components of their objects when that changes.

#include "RenderFixture.h"

#include <functional>
#include <utility>

namespace Brackenfold::Engine::Testing {
namespace {

using Visibility = RenderFixture;
using Calls = std::pair<int, int>; // shown, hidden

TEST_F(Visibility, CameraTurningAwayAndBackHidesThenShowsOnceEach) {
    Camera& cam = camera("Eye", {0, 0, 0});
    Drawable& target = box("Target", {0, 0, 10});
    // A second, disabled component on the same object gets the calls too.
    ShowRecorder* second = target.node().add<ShowRecorder>();
    second->setEnabled(false);

    EXPECT_FALSE(tracker.isVisible(target)); // every drawable starts hidden
    EXPECT_EQ(update(), Calls(2, 0));        // shown, to both components
    EXPECT_TRUE(tracker.isVisible(target));
    EXPECT_EQ(update(), Calls(0, 0));

    cam.transform().setEulerAngles({0, 180, 0});
    EXPECT_EQ(update(), Calls(0, 2));
    EXPECT_FALSE(tracker.isVisible(target));
    EXPECT_EQ(update(), Calls(0, 0));

    cam.transform().setEulerAngles({0, 0, 0});
    EXPECT_EQ(update(), Calls(2, 0));
    EXPECT_EQ(update(), Calls(0, 0));
}

TEST_F(Visibility, DrawableThatStartsOutOfViewGetsNoCallUntilSeen) {
    camera("Eye", {0, 0, 0});
    Drawable& behind = box("Behind", {0, 0, -10});
    EXPECT_EQ(update(), Calls(0, 0));
    EXPECT_FALSE(tracker.isVisible(behind));
    behind.transform().setLocalPosition({0, 0, 10});
    EXPECT_EQ(update(), Calls(1, 0));
}

TEST_F(Visibility, VisibleWhileAnyLiveCameraSeesIt) {
    Camera& a = camera("A", {0, 0, 0});
    Camera& b = camera("B", {0, 0, 20}, {0, 180, 0}); // looks back at the box from the other side
    Drawable& target = box("Target", {0, 0, 10});
    EXPECT_EQ(update(), Calls(1, 0)); // two cameras, still one call

    a.transform().setEulerAngles({0, 180, 0});
    EXPECT_EQ(update(), Calls(0, 0)); // B still sees it
    b.transform().setEulerAngles({0, 0, 0});
    EXPECT_EQ(update(), Calls(0, 1));
    b.setEnabled(false);
    a.transform().setEulerAngles({0, 0, 0});
    EXPECT_EQ(update(), Calls(1, 0));
    EXPECT_TRUE(tracker.isVisible(target));
}

// Everything that makes a visible drawable stop counting gives exactly one hidden call, and undoing it one
// shown call.
TEST_F(Visibility, DrawableStopsBeingVisible) {
    struct Case {
        const char* what;
        std::function<void(Camera&, Drawable&)> apply, undo;
    } cases[] = {
        {"its only camera disabled", [](Camera& c, Drawable&) { c.setEnabled(false); },
         [](Camera& c, Drawable&) { c.setEnabled(true); }},
        {"its camera's object deactivated", [](Camera& c, Drawable&) { c.node().setActive(false); },
         [](Camera& c, Drawable&) { c.node().setActive(true); }},
        {"the drawable disabled", [](Camera&, Drawable& d) { d.setEnabled(false); },
         [](Camera&, Drawable& d) { d.setEnabled(true); }},
        {"its object deactivated", [](Camera&, Drawable& d) { d.node().setActive(false); },
         [](Camera&, Drawable& d) { d.node().setActive(true); }},
        {"a parent deactivated", [](Camera&, Drawable& d) { d.node().parent()->setActive(false); },
         [](Camera&, Drawable& d) { d.node().parent()->setActive(true); }},
        {"its mesh taken away", [](Camera&, Drawable& d) { d.node().get<MeshHolder>()->mesh = nullptr; },
         [this](Camera&, Drawable& d) { d.node().get<MeshHolder>()->mesh = cube; }},
        {"moved past the far plane",
         [](Camera&, Drawable& d) {
             d.transform().setLocalPosition({0, 0, 2000});
         },
         [](Camera&, Drawable& d) {
             d.transform().setLocalPosition({0, 0, 10});
         }},
        {"moved nearer than the near plane",
         [](Camera&, Drawable& d) {
             d.transform().setLocalPosition({0, 0, 0.1f});
             d.transform().setLocalScale({0.1f, 0.1f, 0.1f});
         },
         [](Camera&, Drawable& d) {
             d.transform().setLocalPosition({0, 0, 10});
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& cam = camera("Eye" + std::to_string(index), {1000.0f * index, 0, 0});
        Node& parent = scene.createNode("Parent" + std::to_string(index));
        parent.transform().setPosition({1000.0f * index, 0, 0});
        Drawable& d = box("Box" + std::to_string(index), {0, 0, 10}, Vec3::one(), &parent);
        ++index;
        tracker.update(scene);
        recorder(d).take();
        ASSERT_TRUE(tracker.isVisible(d));

        c.apply(cam, d);
        tracker.update(scene);
        EXPECT_EQ(recorder(d).take(), Calls(0, 1));
        EXPECT_FALSE(tracker.isVisible(d));
        c.undo(cam, d);
        tracker.update(scene);
        EXPECT_EQ(recorder(d).take(), Calls(1, 0));
        // Out of the way of the next case's camera.
        cam.setEnabled(false);
        tracker.update(scene);
        recorder(d).take();
    }
}

TEST_F(Visibility, DestroyedDrawableHidesItsObjectButADestroyedObjectGetsNoCall) {
    camera("Eye", {0, 0, 0});
    Drawable& kept = box("Kept", {-2, 0, 10});
    Drawable& gone = box("Gone", {2, 0, 10});
    ShowRecorder& goneRecorder = recorder(gone);
    update();

    scene.destroyNow(kept);
    EXPECT_EQ(update(), Calls(0, 1));
    int hiddenBefore = goneRecorder.hidden;
    scene.destroyNow(gone.node());
    tracker.update(scene);
    EXPECT_EQ(goneRecorder.hidden, hiddenBefore);
}

// The bounds are the mesh's, placed by the object (scale, rotation, parents), against the view volume of
// the picture's aspect.
TEST_F(Visibility, BoundsFollowTheObjectsPlacementAndTheAspect) {
    camera("Eye", {0, 0, 0});                 // 60 degrees: at 10 m the view is 11.55 m high
    Drawable& side = box("Side", {8, 0, 10}); // inside a 16:9 picture (20.5 m wide), outside a square one
    EXPECT_EQ(update(1.0f), Calls(0, 0));
    EXPECT_EQ(update(16.0f / 9.0f), Calls(1, 0));
    EXPECT_TRUE(tracker.isVisible(side));

    Drawable& wide = box("Wide", {15, 0, 10});
    EXPECT_EQ(update(), Calls(0, 0));
    wide.transform().setLocalScale({12, 1, 1}); // reaches in to x = 9
    EXPECT_EQ(update(), Calls(1, 0));

    Node& rig = scene.createNode("Rig");
    Drawable& carried = box("Carried", {0, 0, 10}, Vec3::one(), &rig);
    rig.transform().setEulerAngles({0, 180, 0}); // carries the box behind the camera
    EXPECT_EQ(update(), Calls(0, 0));
    rig.transform().setEulerAngles({0, 0, 0});
    EXPECT_EQ(update(), Calls(1, 0));
    EXPECT_TRUE(tracker.isVisible(carried));
}

TEST(Bounds, PlacedBoxHoldsTheRotatedBox) {
    const Aabb unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    const Aabb placed =
        transformBounds(unit, Mat4::trs({1, 2, 3}, Quat::angleAxis(45, Vec3::up()), {2, 1, 1}));
    EXPECT_TRUE(approxEqual(placed.center, {1, 2, 3}));
    // x and z each get (2 × 0.5 + 0.5) / √2 from the turned box; y is unchanged.
    EXPECT_NEAR(placed.extents.x, 1.5f / std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(placed.extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(placed.extents.z, 1.5f / std::sqrt(2.0f), 1e-5f);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
