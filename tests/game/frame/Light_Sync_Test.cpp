// The scene light: following the live camera's horizontal angle, the smooth intensity changes, the dimming
// volumes that react to tanks' extra colliders, and the main-light handle.

#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Light_Sync_CS.h"
#include "game/frame/Light_Sync_Trigger_CS.h"
#include "game/frame/Main_Light_Control_CS.h"
#include "game/mobility/Extra_Collider_CS.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

constexpr float kStep = 1.0f / 60.0f;

class Light_Sync : public ::testing::Test {
protected:
    Light_Sync() : rt({}) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.setPhysicsFactory(Engine::makeBulletWorld);
        scene = &rt.newScene("Battle");
    }
    ~Light_Sync() override { Game_Controller_CS::Is_Paused = false; }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame(kStep);
    }

    // The game controller with the game's layer table, stepping once per frame.
    Game_Controller_CS* addController() {
        auto* gc = scene->createNode("Game_Controller").add<Game_Controller_CS>();
        gc->fixedTimeStep = kStep;
        return gc;
    }

    // The sun with its sync, pitched down 50 degrees and turned 10 degrees.
    Light_Sync_CS* addSun(float intensity = 1) {
        Engine::Node& n = scene->createNode("Sun");
        n.transform().setEulerAngles({50, 10, 0});
        light = n.add<Engine::Light>();
        light->intensity = intensity;
        return n.add<Light_Sync_CS>();
    }

    // A dimming volume at the origin: a 4 m box with a visible renderer.
    Light_Sync_Trigger_CS* addVolume(float lightRate = 0.5f) {
        Engine::Node& n = scene->createNode("Dim_Area");
        n.add<Engine::BoxShape>()->setSize({4, 4, 4});
        n.add<Engine::Drawable>();
        auto* t = n.add<Light_Sync_Trigger_CS>();
        t->lightRate = lightRate;
        return t;
    }

    // A free body (no gravity) far from the volume, with one box collider on `layer`.
    Engine::Body* addBody(const std::string& name, int layer) {
        Engine::Node& n = scene->createNode(name);
        n.transform().setPosition({20, 0, 0});
        n.setLayer(layer);
        n.add<Engine::BoxShape>()->setSize({1, 1, 1});
        auto* b = n.add<Engine::Body>();
        b->setUseGravity(false);
        return b;
    }

    // A tank-like body on the hull layer with a child extra collider (put on layer 14 by its marker): a
    // trigger box on the body as the tank builder makes it, or a solid member of the body.
    Engine::Body* addTank(const std::string& name, bool triggerExtra = true) {
        Engine::Body* hull = addBody(name, Layer_Settings_CS::Body_Layer);
        Engine::Node& extra = scene->createNode("Extra_Collider", &hull->node());
        auto* box = extra.add<Engine::BoxShape>();
        box->setSize({1.5f, 1.5f, 1.5f});
        box->setTrigger(triggerExtra);
        extra.add<Extra_Collider_CS>();
        return hull;
    }

    // Frames until the light starts to change (at most `limit`); the number of frames run.
    int framesUntilTheLightMoves(int limit = 5) {
        const float before = light->intensity;
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (light->intensity != before) return i;
        }
        return -1;
    }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
    Engine::Light* light = nullptr;
};

float yawOf(const Engine::Node& n) {
    return n.transform().eulerAngles().y;
}

TEST_F(Light_Sync, TheLightTurnsOnlyAboutTheVerticalToFollowTheAnnouncedObjectWithItsOffset) {
    struct Case {
        const char* what;
        Engine::Vec3 pivotEuler;
        float offset;
        float expectedYaw;
    };
    const Case cases[] = {
        {"orbit pivot at 90 with -90", {0, 90, 0}, -90, 0},
        {"gun camera at 30 with 0", {0, 30, 0}, 0, 30},
        {"the followed object's pitch and roll are ignored", {25, 200, 15}, 0, 200},
        {"offset past a full turn", {0, 300, 0}, 90, 30},
    };
    Light_Sync_CS* sync = addSun();
    Engine::Node& pivot = scene->createNode("Camera_Pivot");

    frames(3);
    EXPECT_NEAR(Engine::deltaAngle(yawOf(sync->node()), 10), 0, 1e-3f) << "no camera announced yet";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pivot.transform().setEulerAngles(c.pivotEuler);
        sync->Get_Camera_Pivot(pivot.transform(), c.offset);
        frames(1);
        const Engine::Vec3 e = sync->node().transform().eulerAngles();
        EXPECT_NEAR(Engine::deltaAngle(e.y, c.expectedYaw), 0, 1e-3f);
        EXPECT_NEAR(Engine::deltaAngle(e.x, 50), 0, 1e-3f) << "its own pitch stays";
        EXPECT_NEAR(Engine::deltaAngle(e.z, 0), 0, 1e-3f) << "its own roll stays";
    }

    // It keeps following as the object turns.
    pivot.transform().setEulerAngles({0, 120, 0});
    frames(1);
    EXPECT_NEAR(Engine::deltaAngle(yawOf(sync->node()), 210), 0, 1e-3f);
}

TEST_F(Light_Sync, IntensityMovesAtTwoUnitsPerSecondAndStandsStillWhilePaused) {
    Game_Controller_CS* gc = addController();
    Light_Sync_CS* sync = addSun(1.2f);
    Engine::Node& pivot = scene->createNode("Camera_Pivot");
    sync->Get_Camera_Pivot(pivot.transform(), 0);
    frames(1);
    EXPECT_FLOAT_EQ(sync->initialIntensity, 1.2f);
    EXPECT_FLOAT_EQ(sync->targetIntensity, 1.2f);

    // Through the receiver table, as a scene event calls it.
    sync->node().send("Change_Lighting", 0.5f);
    EXPECT_FLOAT_EQ(sync->targetIntensity, 0.6f);
    frames(9);
    EXPECT_NEAR(light->intensity, 1.2f - 0.3f, 1e-5f) << "0.15 s at 2 per second";

    gc->Pause(true);
    frames(10);
    EXPECT_NEAR(light->intensity, 0.9f, 1e-5f) << "scaled time stands still";
    gc->Pause(false);
    frames(8);
    EXPECT_GT(light->intensity, 0.6f + 1e-4f);
    frames(1);
    EXPECT_NEAR(light->intensity, 0.6f, 1e-6f) << "takes the target exactly once within reach";
    frames(3);
    EXPECT_FLOAT_EQ(light->intensity, 0.6f) << "and stays there";

    sync->Change_Lighting(1);
    frames(18);
    EXPECT_FLOAT_EQ(light->intensity, 1.2f);
}

TEST_F(Light_Sync, ATanksExtraColliderInAVolumeDimsTheLightOverAQuarterSecondAndLeavingRestoresIt) {
    addController();
    Light_Sync_CS* sync = addSun(1);
    sync->Get_Camera_Pivot(scene->createNode("Camera_Pivot").transform(), -90);
    Light_Sync_Trigger_CS* volume = addVolume(0.5f);
    volume->node().add<Engine::SphereShape>()->setRadius(1);
    Engine::Body* tank = addTank("Tank");
    frames(2);

    // The volume hides itself, goes to the extra-collider layer and makes every collider a trigger.
    EXPECT_EQ(volume->node().layer(), Layer_Settings_CS::Extra_Collider_Layer);
    EXPECT_FALSE(volume->node().get<Engine::Drawable>()->enabled());
    std::vector<Engine::Collider*> colliders;
    volume->node().getAll(colliders);
    ASSERT_EQ(colliders.size(), 2u);
    for (const Engine::Collider* c : colliders)
        EXPECT_TRUE(c->isTrigger());
    EXPECT_FLOAT_EQ(light->intensity, 1);

    tank->setPosition({0, 0, 0});
    ASSERT_GT(framesUntilTheLightMoves(), 0) << "the tank was not noticed";
    EXPECT_FLOAT_EQ(sync->targetIntensity, 0.5f);
    frames(13);
    EXPECT_GT(light->intensity, 0.5f + 1e-4f) << "not sooner than a quarter second";
    frames(1);
    EXPECT_NEAR(light->intensity, 0.5f, 1e-5f) << "15 frames of 1/60 s";
    frames(20);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f) << "staying inside keeps it dim";

    tank->setPosition({20, 0, 0});
    ASSERT_GT(framesUntilTheLightMoves(), 0) << "the leave was not noticed";
    EXPECT_FLOAT_EQ(sync->targetIntensity, 1);
    frames(14);
    EXPECT_NEAR(light->intensity, 1, 1e-5f);
}

// Without the game's layer table every layer meets the volume, so only the volume's own check keeps hulls,
// shells and wheels from dimming the light.
TEST_F(Light_Sync, OnlyColliderOnTheExtraColliderLayerDimTheLight) {
    Light_Sync_CS* sync = addSun(1);
    sync->Get_Camera_Pivot(scene->createNode("Camera_Pivot").transform(), 0);
    addVolume(0.25f);
    Engine::Body* hull = addBody("Hull", Layer_Settings_CS::Body_Layer);
    Engine::Body* shell = addBody("Shell", Layer_Settings_CS::Bullet_Layer);
    Engine::Body* wheel = addBody("Wheel", Layer_Settings_CS::Wheels_Layer);
    frames(2);
    hull->setPosition({0, 0, 0});
    shell->setPosition({0.5f, 0, 0});
    wheel->setPosition({-0.5f, 0, 0});
    frames(30);
    EXPECT_FLOAT_EQ(light->intensity, 1);
    EXPECT_FLOAT_EQ(sync->targetIntensity, 1);
    hull->setPosition({20, 0, 0});
    frames(5);
    EXPECT_FLOAT_EQ(sync->targetIntensity, 1) << "their leaving does nothing either";

    Engine::Body* tank = addTank("Tank", false);
    frames(2);
    tank->setPosition({0, 0, 0});
    frames(3);
    EXPECT_FLOAT_EQ(sync->targetIntensity, 0.25f) << "while an extra collider (here a solid one) dims it";
}

TEST_F(Light_Sync, TheMainLightIsTheSetOneElseTheLightOnTheSameObject) {
    Engine::Node& sun = scene->createNode("Sun");
    Engine::Light* own = sun.add<Engine::Light>();
    auto* control = sun.add<Main_Light_Control_CS>();
    EXPECT_EQ(Main_Light_Control_CS::Instance.get(), control);
    EXPECT_EQ(control->Main_Light.get(), own);

    // As a loader does it: the field is set before the creation call runs.
    Engine::Light* other = scene->createNode("Moon").add<Engine::Light>();
    Engine::Node& holder = scene->createNode("Light_Holder");
    holder.add<Engine::Light>();
    auto* second =
        static_cast<Main_Light_Control_CS*>(holder.add(Main_Light_Control_CS::staticClass(), false));
    second->Main_Light = other;
    scene->createPending();
    EXPECT_EQ(second->Main_Light.get(), other);
    EXPECT_EQ(Main_Light_Control_CS::Instance.get(), second) << "the last one created wins";
}

} // namespace
