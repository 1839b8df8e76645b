// The engine sound (load from the reference wheels' speeds, pause, the hull's destruction, missing
// references), the exhaust (emission from the response curve, the start alpha under the main light, a
// missing reference), the placeholder listener, and the three as data. A one-tank world without gravity
// whose reference "wheels" are free bodies given exact speeds; sound goes to the engine's silent model.

#include "Tank_World.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "game/frame/Main_Light_Control_CS.h"
#include "game/frame/Register_Game_Components.h"
#include "game/frame/Tank_Messages.h"
#include "game/mobility/Dummy_Audio_Listener_CS.h"
#include "game/mobility/Emission_Control_CS.h"
#include "game/mobility/Extra_Collider_Collision_Control_CS.h"
#include "game/mobility/Sound_Control_Engine_CS.h"

#include <vector>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// A clip of 8000 samples at a rate of 8000, so one second long, every sample at the level 0.1. The
// tests look at the source's settings and playing state and not at what is heard, so the content
// has no bearing on them; the source merely needs something to play.
std::shared_ptr<Engine::SoundClip> loopClip() {
    auto clip = std::make_shared<Engine::SoundClip>();
    clip->name = "engine_loop";
    clip->setSamples(std::vector<float>(8000, 0.1f), 8000);
    return clip;
}

// A typical test adds a component, gives the wheels their speeds, runs whole frames and reads the
// result from the component, the sound source or the particle effect. The add functions only build
// objects: the components look up their references in a frame that follows, so a test can still
// change fields between adding a component and the first frames() call.
class Engine_Sound_Exhaust : public Tank_World {
protected:
    Engine_Sound_Exhaust() {
        // Chosen before a test adds any source, so no sound device is needed, while isPlaying(),
        // pitch() and volume() still report the state.
        rt.audio().chooseOutput(Engine::AudioOutput::Silent);
        // With the physics step equal to the frame, physics advances once per frame and rates
        // given per second can be counted in frames: 8 per second is 8/60 a frame.
        controller->fixedTimeStep = kStep;
        tank = addTank("Tank");
        // A top speed of 10 makes loads easy to read from wheel speeds: 5 gives 0.5 and 20 gives
        // 2.
        tank.drive->Max_Speed = 10;
        // The group hangs below the hull because the components search for their wheels from
        // there.
        Engine::Node& wheels = scene->createNode("Wheels", tank.hull);
        left = addBall(wheels, "Wheel_L", -3);
        right = addBall(wheels, "Wheel_R", 3);
    }

    // A free 30 kg ball beside the hull, on the wheel layer.
    Engine::Body* addBall(Engine::Node& group, const std::string& name, float x) {
        Engine::Node& n = scene->createNode(name, &group);
        // The position is a world position even though the node has a parent, so the hull's own
        // position is added. An x of -3 or 3 puts the ball to one side or the other.
        n.transform().setPosition(tank.hull->transform().position() + Engine::Vec3{x, 0, 0});
        n.setLayer(Layer_Settings_CS::Wheels_Layer);
        n.add<Engine::SphereShape>()->setRadius(0.3f);
        Engine::Body* b = n.add<Engine::Body>();
        b->setMass(30);
        // Gravity would add a falling speed to the one a test has set, and the speeds read back
        // would no longer be exact.
        b->setUseGravity(false);
        b->setAngularDrag(0);
        return b;
    }

    // Replaces the whole velocity of both balls, so nothing is left over from an earlier case. The
    // speeds are along world Z; a test of the exhaust passes 0 for the right wheel, which the
    // exhaust does not read.
    void setSpeeds(float l, float r) {
        left->setVelocity({0, 0, l});
        right->setVelocity({0, 0, r});
    }

    // The hull's engine sound object, finding its wheels by "Wheels/<name>" below the hull.
    Sound_Control_Engine_CS* addEngineSound(const std::string& leftName = "Wheel_L",
                                            const std::string& rightName = "Wheel_R") {
        Engine::Node& n = scene->createNode("Engine_Sound", tank.hull);
        // Kept in the fixture because some tests have to look at the source after the control
        // beside it has removed itself.
        source = n.add<Engine::SoundSource>();
        source->setClip(loopClip());
        source->setPlayOnEnable(true); // the engine sound takes over the starting
        auto* sound = n.add<Sound_Control_Engine_CS>();
        sound->Reference_Parent_Name_L = "Wheels";
        sound->Reference_Name_L = leftName;
        sound->Reference_Parent_Name_R = "Wheels";
        sound->Reference_Name_R = rightName;
        return sound;
    }

    // The hull's exhaust, reading the left wheel's speed through "Wheels/Wheel_L" below the hull; the
    // response curve is the identity on [0, 1].
    Emission_Control_CS* addExhaust(const std::string& name = "Exhaust",
                                    const std::string& wheelName = "Wheel_L") {
        Engine::Node& n = scene->createNode(name, tank.hull);
        effect = n.add<Engine::ParticleEffect>();
        // The two rates start at different values, neither of which is a rate the component is
        // expected to write in these tests. A 3 or a 4 read later therefore shows that this rate
        // was left alone.
        effect->rateOverTime = 3;
        effect->rateOverDistance = 4;
        // The alpha differs from the colour channels, so a change that hits the wrong channel
        // shows up.
        effect->startColor = {0.4f, 0.4f, 0.4f, 0.8f};
        auto* emission = n.add<Emission_Control_CS>();
        emission->Reference_Parent_Name = "Wheels";
        emission->Reference_Name = wheelName;
        emission->Curve = Engine::Curve({{0, 0, 1, 1}, {1, 1, 1, 1}});
        return emission;
    }

    // Each call adds another light with its controller, and no test takes one away again, so it
    // stays in the scene for the rest of that test.
    Main_Light_Control_CS* addMainLight(float intensity) {
        Engine::Node& n = scene->createNode("Sun");
        n.add<Engine::Light>()->intensity = intensity;
        return n.add<Main_Light_Control_CS>();
    }

    Tank tank;
    Engine::Body* left = nullptr;
    Engine::Body* right = nullptr;
    // The source and the effect belong to the latest addEngineSound() or addExhaust() call and are
    // null before the first. The nodes own them: once a test has destroyed the node and run a
    // frame, the pointer must not be used until the next add call replaces it.
    Engine::SoundSource* source = nullptr;
    Engine::ParticleEffect* effect = nullptr;
};

// ---- engine sound -----------------------------------------------------------------------------------------

TEST_F(Engine_Sound_Exhaust, SetUpStartsALoopAtVolumeZeroAndFindsTheWheelsByName) {
    Sound_Control_Engine_CS* sound = addEngineSound();
    frames(1);
    // One frame covers both the set-up, which starts the source at volume 0, and the first update,
    // which raises the volume to its idle value.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    // The source was built with this switched on. The control turns it off, so that from here on
    // the control alone decides when the source plays.
    EXPECT_FALSE(source->playOnEnable());
    EXPECT_EQ(sound->Left_Reference_Rigidbody.get(), left);
    EXPECT_EQ(sound->Right_Reference_Rigidbody.get(), right);
    // A load of 0 gives the minima: pitch 1 and volume 0.5.
    EXPECT_FLOAT_EQ(source->pitch(), 1) << "at rest";
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(rt.log().warningCount(), 0);
}

// The load is the mean wheel speed over the top speed (10 here), rising at 8 and falling at 4 per second;
// pitch and volume take it clamped to [0, 1] between their minima and maxima.
TEST_F(Engine_Sound_Exhaust, PitchAndVolumeFollowTheLoadWithItsRiseAndFallRates) {
    // All steps run on one sound and each starts from the load the one before it left, so the
    // order matters and `frames` counts only the additional frames.
    struct Step {
        const char* what;
        float l, r;
        int frames;
        float rate; // the smoothed load afterwards
    };
    // Rising adds 8/60 a frame: 7 frames reach 56/60, and the eighth would reach 64/60 but stops
    // at the target 1. Falling takes 4/60 a frame, so 7 and then 8 more frames bring 1 down to
    // exactly 0. From 2, 7 frames leave about 1.53, which still sounds like full load, and 15 more
    // leave 2 - 88/60, about 0.53.
    const Step steps[] = {
        {"one frame at top speed", 10, 10, 1, 8.0f / 60},
        {"seven frames: not there yet", 10, 10, 6, 56.0f / 60},
        {"an eighth of a second: at the top", 10, 10, 1, 1},
        {"stays there", 10, 10, 10, 1},
        {"falls at 4 per second", 0, 0, 7, 1 - 28.0f / 60},
        {"at rest after a quarter second", 0, 0, 8, 0},
        {"one side only: half the load", 0, 10, 30, 0.5f},
        {"uneven sides average", 5, 15, 30, 1},
        {"twice the top speed", 20, 20, 8, 2},
        {"falling from above the top", 0, 0, 7, 2 - 28.0f / 60},
        {"back below the top", 0, 0, 15, 2 - 88.0f / 60},
    };
    Sound_Control_Engine_CS* sound = addEngineSound();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        setSpeeds(s.l, s.r);
        frames(s.frames);
        EXPECT_NEAR(sound->Left_Velocity, s.l, 1e-4f);
        EXPECT_NEAR(sound->Right_Velocity, s.r, 1e-4f);
        EXPECT_NEAR(sound->Current_Rate(), s.rate, 1e-4f);
        // The smoothed load itself is not clamped and may reach 2; only its use for pitch and
        // volume is. With a load of 2 the pitch therefore stays at 2, and it starts to drop only
        // when the load has fallen below 1.
        const float t = Engine::clamp01(s.rate);
        EXPECT_NEAR(source->pitch(), 1 + t, 1e-4f);
        EXPECT_NEAR(source->volume(), 0.5f + 0.5f * t, 1e-4f);
    }
}

TEST_F(Engine_Sound_Exhaust, PauseStopsTheSoundAndHoldsItsPitchUntilResumed) {
    Sound_Control_Engine_CS* sound = addEngineSound();
    setSpeeds(5, 5);
    // Far more than the 4 frames the load needs to reach 0.5, so the pause begins from a settled
    // pitch of 1.5.
    frames(30);
    ASSERT_NEAR(sound->Current_Rate(), 0.5f, 1e-5f);
    controller->Pause(true);
    // Checked without running a frame: the pause reaches the sound within the Pause() call itself,
    // and so does the resume below.
    EXPECT_FALSE(source->isPlaying());
    // The wheels speed up during the pause. If the load went on being smoothed, 20 frames would be
    // plenty to lift the pitch to 2.
    setSpeeds(10, 10);
    frames(20);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->pitch(), 1.5f, 1e-5f) << "nothing changes while paused";
    controller->Pause(false);
    EXPECT_TRUE(source->isPlaying());
    // From 0.5 to 1 at 8/60 a frame takes 3.75 frames, so the fourth arrives at full load. This
    // also shows that the load resumed from where it was held.
    frames(4);
    EXPECT_NEAR(source->pitch(), 2, 1e-5f);
}

TEST_F(Engine_Sound_Exhaust, TheHullsDestructionStopsTheSoundForGood) {
    // A handle and not a plain pointer, because the component goes away during the test and a
    // handle can be asked whether its target still exists.
    const Engine::Handle<Sound_Control_Engine_CS> sound(addEngineSound());
    setSpeeds(10, 10);
    frames(10);
    // Sent from the tank's root, so it has to travel down to the sound object below the hull. The
    // source stops within the call, while the component itself is gone only after the next frame.
    tank.root->broadcast(Tank_Messages::MainBody_Destroyed_Linkage);
    EXPECT_FALSE(source->isPlaying());
    // Gone from the pause event at once: a pause and resume in the same frame does not start it again.
    controller->Pause(true);
    controller->Pause(false);
    EXPECT_FALSE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(sound);
    // The same pair of calls once more, now that the component no longer exists: nothing may be
    // left behind that would react to the event.
    controller->Pause(true);
    controller->Pause(false);
    frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Engine_Sound_Exhaust, AMissingReferenceWheelIsReportedAndTheSoundStaysSilent) {
    struct Case {
        const char* what;
        std::string leftName, rightName;
        // Assigns the left body by hand. It is also the expected result, since this is the only
        // case in which both references are found.
        bool setLeftDirectly;
    };
    const Case cases[] = {
        {"no such left wheel", "Wheel_X", "Wheel_R", false},
        {"no right name", "Wheel_L", "", false},
        {"a set reference needs no name", "", "Wheel_R", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.log().clearLines();
        // Read after the lines are cleared and before the sound is added, so the difference below
        // counts the warnings of this case alone.
        const int warningsBefore = rt.log().warningCount();
        const Engine::Handle<Sound_Control_Engine_CS> sound(addEngineSound(c.leftName, c.rightName));
        // Still in time, because the search by name runs in the first frame. A reference that is
        // already set is kept, and its empty name does no harm.
        if (c.setLeftDirectly) sound->Left_Reference_Rigidbody = left;
        setSpeeds(10, 10);
        // Full load needs 8 frames, so after 10 the found case has reached the maximum volume 1.
        frames(10);
        const bool found = c.setLeftDirectly;
        EXPECT_EQ(bool(sound), found);
        EXPECT_EQ(rt.log().contains(Engine::LogLevel::Warning,
                                    "'Reference Rigidbody' for the engine sound cannot be found."),
                  !found);
        EXPECT_EQ(rt.log().warningCount() - warningsBefore, found ? 0 : 1);
        // The source plays in every case, since it was started before the references were checked.
        // In the failing cases it stays at the starting volume 0, which is what makes it silent.
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->volume(), found ? 1.0f : 0.0f);
        // Reached through the source, because the control may already be gone. The extra frame
        // completes the removal before the next case adds an object of the same name.
        scene->destroy(source->node());
        frames(1);
    }
}

// ---- exhaust ----------------------------------------------------------------------------------------------

TEST_F(Engine_Sound_Exhaust, EmissionIsTheCurveOfTheSquaredSpeedRatioTimesTheMaximumRate) {
    struct Case {
        const char* what;
        int type;
        float speed;
        float overTime, overDistance; // the effect's rates afterwards
    };
    // The rate is the curve at (speed / 7) squared, times 2. At 3.5 that is 0.25 * 2 = 0.5; at 14
    // the squared ratio is 4, beyond the curve's last key, so its end value 1 gives 2. Type 1
    // writes the rate over distance and type 0 the rate over time, and the other rate keeps the 3
    // or 4 it was built with.
    const Case cases[] = {
        {"over distance at rest", 1, 0, 3, 0},
        {"over distance at half the maximum velocity: (1/2)^2", 1, 3.5f, 3, 0.5f},
        {"over distance at the maximum velocity", 1, 7, 3, 2},
        {"beyond it the curve's end holds", 1, 14, 3, 2},
        {"over time", 0, 3.5f, 0.5f, 4},
        {"another type drives nothing", 2, 7, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emission_Control_CS* emission = addExhaust();
        emission->Emission_Type = c.type;
        setSpeeds(c.speed, 0);
        frames(2);
        // Holds for every type, even the one that drives no rate: the wheel is looked up
        // regardless.
        EXPECT_EQ(emission->Reference_Rigidbody.get(), left);
        EXPECT_NEAR(effect->rateOverTime, c.overTime, 1e-4f);
        EXPECT_NEAR(effect->rateOverDistance, c.overDistance, 1e-4f);
        scene->destroy(emission->node());
        frames(1);
    }
    EXPECT_EQ(rt.log().warningCount(), 0);
}

TEST_F(Engine_Sound_Exhaust, ThePausedExhaustKeepsItsRate) {
    addExhaust();
    setSpeeds(7, 0);
    frames(2);
    // The full rate has to be there first, or the check after the pause would prove nothing.
    ASSERT_NEAR(effect->rateOverDistance, 2, 1e-4f);
    controller->Pause(true);
    setSpeeds(0, 0);
    frames(3);
    EXPECT_NEAR(effect->rateOverDistance, 2, 1e-4f);
    controller->Pause(false);
    // One frame is enough, because the rate follows the wheel directly, without the smoothing the
    // engine sound has.
    frames(1);
    EXPECT_NEAR(effect->rateOverDistance, 0, 1e-4f);
}

TEST_F(Engine_Sound_Exhaust, TheStartAlphaIsDimmedByAWeakMainLightOnce) {
    struct Case {
        const char* what;
        float lightIntensity; // below 0: no main-light controller in the scene
        bool adjust;
        float alpha;
    };
    // The alpha is 0.8 times intensity / 1.4, with that factor held at 1 or below: 0.7 gives 0.4
    // and 2.8 still gives 0.8. The case without a light has to come first, since lights stay in
    // the scene from case to case; the later values rely on the newest light being the one that
    // counts.
    const Case cases[] = {
        {"no main light", -1, true, 0.8f},
        {"half the standard light: half alpha", 0.7f, true, 0.4f},
        {"the standard light", 1.4f, true, 0.8f},
        {"brighter than the standard keeps the full alpha", 2.8f, true, 0.8f},
        {"dark", 0, true, 0},
        {"adjusting switched off", 0.7f, false, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lightIntensity >= 0) addMainLight(c.lightIntensity);
        Emission_Control_CS* emission = addExhaust();
        emission->Adjsut_Alpha = c.adjust;
        // Three frames tell a single dimming from a repeated one: halving in each frame would take
        // 0.8 down to 0.1 instead of 0.4.
        frames(3);
        EXPECT_NEAR(effect->startColor.a, c.alpha, 1e-6f);
        EXPECT_FLOAT_EQ(effect->startColor.r, 0.4f) << "only the alpha changes";
        scene->destroy(emission->node());
        frames(1);
    }
}

TEST_F(Engine_Sound_Exhaust, AMissingReferenceBodyIsReportedAndTheExhaustObjectGoes) {
    Emission_Control_CS* emission = addExhaust("Exhaust", "No_Such_Wheel");
    // Taken before the frame runs, since afterwards neither the component nor its node may be
    // touched.
    const Engine::Handle<Engine::Node> exhaust(&emission->node());
    frames(1);
    EXPECT_TRUE(rt.log().contains(Engine::LogLevel::Warning,
                                  "'Reference_Rigidbody' is not assigned in Exhaust in Tank"));
    EXPECT_FALSE(exhaust);
    EXPECT_NE(tank.hull->findChild("Wheels"), nullptr) << "only the exhaust's own object";
}

// ---- placeholder listener ---------------------------------------------------------------------------------

TEST_F(Engine_Sound_Exhaust, ThePlaceholderListenerGivesWayAtCreationOrAtTheFirstFrame) {
    // With the camera's own listener already there, it gives way at once (and goes at the frame's end), so
    // the camera is heard from in the very first frame.
    Engine::Node& camera = scene->createNode("Camera");
    auto* cameraListener = camera.add<Engine::SoundListener>();
    Engine::Node& first = scene->createNode("Dummy_Listener");
    // The listener goes on before the placeholder, which looks for it on its own object at the
    // moment it is created.
    const Engine::Handle<Engine::SoundListener> firstListener(first.add<Engine::SoundListener>());
    const Engine::Handle<Dummy_Audio_Listener_CS> firstDummy(first.add<Dummy_Audio_Listener_CS>());
    ASSERT_TRUE(firstListener);
    EXPECT_FALSE(firstListener->enabled()) << "switched off at creation";
    EXPECT_TRUE(cameraListener->isCurrent());
    frames(1);
    EXPECT_FALSE(firstListener);
    EXPECT_FALSE(firstDummy);
    EXPECT_TRUE(cameraListener->isCurrent());

    // Alone, it is kept (and heard from) until its first frame.
    scene->destroy(camera);
    // Lets the camera's listener disappear completely, so that the second placeholder finds itself
    // alone.
    frames(1);
    Engine::Node& second = scene->createNode("Dummy_Listener_2");
    const Engine::Handle<Engine::SoundListener> secondListener(second.add<Engine::SoundListener>());
    const Engine::Handle<Dummy_Audio_Listener_CS> secondDummy(second.add<Dummy_Audio_Listener_CS>());
    EXPECT_TRUE(secondListener->isCurrent());
    EXPECT_TRUE(secondDummy);
    frames(1);
    EXPECT_FALSE(secondListener);
    EXPECT_FALSE(secondDummy);

    // Without a listener on its object it only removes itself.
    Engine::Node& bare = scene->createNode("Bare");
    const Engine::Handle<Dummy_Audio_Listener_CS> bareDummy(bare.add<Dummy_Audio_Listener_CS>());
    frames(1);
    EXPECT_FALSE(bareDummy);
    EXPECT_TRUE(bare.activeSelf()) << "its object stays";
}

// ---- as data ----------------------------------------------------------------------------------------------

TEST(Engine_Sound_Exhaust_Data, TheComponentsLoadByNameWithTheirFieldsAndCurve) {
    // A runtime of its own, without the tank world: registering the game's classes is all that
    // loading by name needs.
    Engine::Runtime rt({}, &Register_Game_Components);
    rt.log().setCapture(true);
    rt.log().setPrinting(false);
    for (const char* name : {"Light_Sync_CS", "Light_Sync_Trigger_CS", "Main_Light_Control_CS",
                             "Extra_Collider_CS", "Extra_Collider_Collision_Control_CS",
                             "Sound_Control_Engine_CS", "Emission_Control_CS", "Dummy_Audio_Listener_CS"})
        EXPECT_NE(rt.classes().find(name), nullptr) << name;

    // The explicit null for a body reference has to load without a complaint, just like the
    // references that are not written at all.
    const char* text = R"({"objects": [{"name": "Tank", "children": [{"name": "MainBody", "children": [
        {"name": "Wheels", "children": [{"name": "Wheel_L", "id": "wl"}]},
        {"name": "Engine_Sound", "components": [{"class": "Sound_Control_Engine_CS", "fields": {
            "Max_Engine_Pitch": 1.8, "Left_Reference_Rigidbody": null,
            "Reference_Name_R": "Wheel_R", "Reference_Parent_Name_R": "Wheels"}}]},
        {"name": "Exhaust", "components": [{"class": "Emission_Control_CS", "fields": {
            "Reference_Name": "Wheel_L", "Reference_Parent_Name": "Wheels", "Max_Velocity": 9,
            "Emission_Type": 0, "Curve": [[0, 0.1, 0.9, 0.9], [1, 1, 0.9, 0.9]], "Adjsut_Alpha": false}}]},
        {"name": "Extra_Collider", "components": [{"class": "Extra_Collider_Collision_Control_CS",
            "fields": {"Collision_Impact_Force": 500}}]}]}]}]})";
    Engine::Template tmpl("Tank");
    ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), text, "Tank.json"));
    EXPECT_EQ(rt.log().warningCount() + rt.log().errorCount(), 0);

    Engine::Scene& scene = rt.newScene("Battle");
    // No frame is run after the copy, so no component has set itself up yet. That matters, because
    // the wheels here have no bodies and a component that misses its reference removes itself.
    Engine::Node& tank = scene.copy(*tmpl.root());
    const auto* sound = tank.findChild("MainBody/Engine_Sound")->get<Sound_Control_Engine_CS>();
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->Max_Engine_Pitch, 1.8f);
    EXPECT_EQ(sound->Reference_Name_R, "Wheel_R");
    const auto* exhaust = tank.findChild("MainBody/Exhaust")->get<Emission_Control_CS>();
    ASSERT_NE(exhaust, nullptr);
    EXPECT_FLOAT_EQ(exhaust->Max_Velocity, 9);
    EXPECT_EQ(exhaust->Emission_Type, 0);
    EXPECT_FALSE(exhaust->Adjsut_Alpha);
    ASSERT_EQ(exhaust->Curve.size(), 2u);
    // The slopes of 0.9 match the rise from 0.1 to 1, so the curve is a straight line and its
    // middle is 0.1 + 0.9 * 0.5 = 0.55. Slopes lost in loading or copying would generally bend it.
    EXPECT_NEAR(exhaust->Curve.evaluate(0.5f), 0.55f, 1e-5f);
    const auto* extra = tank.findChild("MainBody/Extra_Collider")->get<Extra_Collider_Collision_Control_CS>();
    ASSERT_NE(extra, nullptr);
    EXPECT_FLOAT_EQ(extra->Collision_Impact_Force, 500);
}

} // namespace
