// Cameras, lights and the picture settings: the main-camera and main-light look-ups, where a camera puts a
// point, and the render scale.

#include "RenderFixture.h"
#include "engine/render/Presenter.h"

#include <cmath>
#include <limits>

namespace Brackenfold::Engine::Testing {
namespace {

using Cameras = RenderFixture;

TEST_F(Cameras, MainCameraIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
    EXPECT_EQ(findMainCamera(scene), nullptr);
    Camera& untagged = camera("Untagged", {});
    EXPECT_EQ(findMainCamera(scene), nullptr);

    Camera& off = camera("Off", {});
    off.node().setTag("MainCamera");
    off.setEnabled(false);
    Camera& hiddenAway = camera("In_Inactive", {});
    hiddenAway.node().setTag("MainCamera");
    hiddenAway.node().setActive(false);
    // The first camera on this object is disabled, so the look-up must go on to the next one on
    // the same object and not give up on the node.
    Node& twoCams = scene.createNode("Two_Cameras");
    twoCams.setTag("MainCamera");
    twoCams.add<Camera>()->setEnabled(false);
    Camera* second = twoCams.add<Camera>();
    Camera& later = camera("Later", {});
    later.node().setTag("MainCamera");

    EXPECT_EQ(findMainCamera(scene), second);
    second->setEnabled(false);
    EXPECT_EQ(findMainCamera(scene), &later);
    // This camera was created before the others that qualify, so it takes over as soon as it is
    // enabled.
    off.setEnabled(true);
    EXPECT_EQ(findMainCamera(scene), &off);
    // Only the tag counts, never a camera's other state.
    untagged.depth = -10;
    EXPECT_EQ(findMainCamera(scene), &off);
}

TEST_F(Cameras, LiveCamerasComeInDepthOrderThenTreeOrder) {
    Camera& a = camera("A", {});
    Camera& b = camera("B", {});
    Camera& c = camera("C", {});
    Camera& d = camera("D", {});
    a.depth = 1;
    b.depth = -1;
    c.depth = 1;
    d.setEnabled(false);
    // A and C share depth 1, so their order in the tree decides between them; D is disabled and
    // left out.
    EXPECT_EQ(liveCamerasByDepth(scene), (std::vector<Camera*>{&b, &a, &c}));
}

TEST_F(Cameras, WorldPointsLandWhereTheFieldOfViewSays) {
    Camera& cam = camera("Eye", {0, 5, 0}, {0, 90, 0}); // looks along +X
    const float aspect = 2.0f;
    // Half the height of the view 10 units ahead: tan(30°) × 10 = 5.774.
    const float halfHeight = std::tan(30 * kDeg2Rad) * 10; // 60 degrees by default
    // In the expected values x and y run from 0 to 1 across the view, with 0.5 in the middle, and
    // z is the distance along the view direction. In the fourth case the point is 2.887 below the
    // centre, half of 5.774, giving y = 0.25; it is 5.774 to the left, half of the half width
    // 11.547, giving x = 0.25.
    struct Case {
        Vec3 world;
        Vec3 expected;
    } cases[] = {
        {{10, 5, 0}, {0.5f, 0.5f, 10}},
        {{10, 5 + halfHeight, 0}, {0.5f, 1, 10}},
        {{10, 5, -halfHeight * aspect}, {1, 0.5f, 10}}, // the camera's right is world -Z
        {{10, 5 - halfHeight / 2, halfHeight}, {0.25f, 0.25f, 10}},
        {{-10, 5, 0}, {0.5f, 0.5f, -10}}, // behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << " " << c.world.y << " " << c.world.z);
        const Vec3 v = cam.worldToViewport(c.world, aspect);
        EXPECT_TRUE(approxEqual(v, c.expected, 1e-4f)) << v.x << " " << v.y << " " << v.z;
    }
    // The full height is 2 × 10 × tan(30°) = 11.547, and it doubles with the distance.
    EXPECT_NEAR(cam.viewHeightAt(10), 11.547f, 1e-3f);
    EXPECT_NEAR(cam.viewHeightAt(20), 23.094f, 1e-3f);
}

TEST_F(Cameras, BrokenPlanesStillGiveAUsableViewVolume) {
    Camera& cam = camera("Eye", {});
    cam.fieldOfView = 0;
    cam.nearPlane = -1;
    cam.farPlane = std::numeric_limits<float>::quiet_NaN();
    box("Ahead", {0, 0, 10});
    // A zero angle, a negative near plane, a NaN far plane and an infinite aspect together must
    // still let the box ahead be shown once, with nothing hidden.
    EXPECT_EQ(update(std::numeric_limits<float>::infinity()), std::make_pair(1, 0));
}

TEST_F(Cameras, MainLightIsTheFirstLiveDirectionalLight) {
    EXPECT_EQ(findMainLight(scene), nullptr);
    Node& sunNode = scene.createNode("Sun");
    sunNode.transform().setEulerAngles({90, 0, 0});
    Light* sun = sunNode.add<Light>();
    Light* spare = scene.createNode("Spare").add<Light>();
    EXPECT_EQ(findMainLight(scene), sun);
    EXPECT_TRUE(approxEqual(sun->direction(), Vec3::down(), 1e-5f)); // pitched down 90: shines downwards
    sun->setEnabled(false);
    EXPECT_EQ(findMainLight(scene), spare);
    // Enabled again so that the inactive object is the only reason left for passing the sun over.
    sun->setEnabled(true);
    sunNode.setActive(false);
    EXPECT_EQ(findMainLight(scene), spare);
}

TEST(PresenterSettings, RenderScaleStaysInItsRangeAndSizesTheScenePicture) {
    // The kept scale lies between 0.5 and 2, and the picture is the view size times that: 1280 ×
    // 0.75 = 960, while an asked 3.0 is kept as 2.0 and gives 2560.
    struct Case {
        float asked, kept;
        int width, height; // of a 1280 x 720 view
    } cases[] = {
        {2.0f, 2.0f, 2560, 1440}, {1.5f, 1.5f, 1920, 1080}, {1.0f, 1.0f, 1280, 720}, {0.75f, 0.75f, 960, 540},
        {0.5f, 0.5f, 640, 360},   {3.0f, 2.0f, 2560, 1440}, {0.1f, 0.5f, 640, 360},  {-1.0f, 0.5f, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Presenter p;
        p.setRenderScale(c.asked);
        EXPECT_EQ(p.renderScale(), c.kept);
        EXPECT_EQ(p.sceneWidth(), c.width);
        EXPECT_EQ(p.sceneHeight(), c.height);
    }
    Presenter p;
    p.setRenderScale(0.75f);
    // NaN compares false with both limits, so a plain clamp would let it through; the earlier
    // scale must stay.
    p.setRenderScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.renderScale(), 0.75f);
    p.setViewSize(0, -5); // a minimised window
    // An empty or negative view still gives a picture of one pixel each way.
    EXPECT_EQ(p.sceneWidth(), 1);
    EXPECT_EQ(p.sceneHeight(), 1);
    p.setDisplayRefreshRate(0); // unknown: keeps the last known rate
    EXPECT_EQ(p.displayRefreshRate(), 60);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
