// The steered-wheel controller: the steering angle's rate, limit and way round, its return, the stopped
// vehicle, Reverse, who may steer (the selected vehicle, an AI one), the hull's loss, pause and set-up
// problems. A hub body turns on a sprung hinge under a floating hull; the player's strategy reads the A and D
// keys, and the hull's drive controller gives the drive demand (its own strategy reads the joysticks).

#include "Tank_World.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Joint.h"
#include "game/frame/Tank_Messages.h"
#include "game/input/Steer_Wheel_Input_01_Mouse_CS.h"
#include "game/mobility/Steer_Wheel_CS.h"

#include <initializer_list>
#include <string_view>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// An error line that holds all of `parts`.
bool loggedError(const Engine::Log& log, std::initializer_list<std::string_view> parts) {
    for (const Engine::LogLine& l : log.lines()) {
        if (l.level != Engine::LogLevel::Error) continue;
        bool all = true;
        for (std::string_view p : parts)
            all = all && l.text.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// An AI steer strategy as the AI module would register it: it asks for half right.
class Steer_Probe_AI_CS : public Steer_Wheel_Input_00_Base_CS {
    OAKRUN_COMPONENT(Steer_Probe_AI_CS, Steer_Wheel_Input_00_Base_CS)
public:
    void Get_Input() override {
        if (steerScript) steerScript->Set_Horizontal_Input(0.5f);
    }
};

class Steering : public Tank_World {
protected:
    Steering() {
        tank = addTank("Car");
        Engine::Node& hub = scene->createNode("Hub_L", tank.hull);
        hub.transform().setLocalPosition({-1, -0.5f, 2});
        Engine::Body* b = hub.add<Engine::Body>();
        b->setMass(50);
        b->setUseGravity(false);
        hub.add<Engine::SphereShape>()->setRadius(0.3f);
        hinge = hub.add<Engine::HingeJoint>();
        hinge->connectedBody = tank.body;
        hinge->axis = {0, 1, 0};
        hinge->useSpring = true;
        hinge->spring = 2000;
        hinge->damper = 20;
        steer = hub.add<Steer_Wheel_CS>();
    }
    ~Steering() override {
        Steer_Wheel_CS::AI_Input_Class = nullptr;
        rt.input().releaseKey(Engine::Key::A);
        rt.input().releaseKey(Engine::Key::D);
    }
    // The player's vehicle, driven forward (or not), with the steering keys as given.
    void select() { tank.root->broadcast(Tank_Messages::Selected, true); }
    void driving(bool on) { verticalStick->setValues(0, on ? 1.0f : 0.0f); }
    void keys(bool a, bool d) {
        a ? rt.input().pressKey(Engine::Key::A) : rt.input().releaseKey(Engine::Key::A);
        d ? rt.input().pressKey(Engine::Key::D) : rt.input().releaseKey(Engine::Key::D);
    }
    float angle() const { return steer->Current_Angle(); }

    Tank tank;
    Engine::HingeJoint* hinge = nullptr;
    Steer_Wheel_CS* steer = nullptr;
};

constexpr float kPerFrame = 45.0f / 60.0f; // degrees per frame at the default rate

TEST_F(Steering, TheAngleMovesAtItsRateToItsLimitAndTheJointFollows) {
    select();
    driving(true);
    keys(false, true); // full right
    struct Sample {
        int frame;
        float angle;
    };
    int done = 0;
    for (const Sample s : {Sample{15, 15 * kPerFrame}, Sample{30, 30 * kPerFrame}, Sample{46, 46 * kPerFrame},
                           Sample{47, 35}, Sample{120, 35}}) {
        frames(s.frame - done);
        done = s.frame;
        EXPECT_NEAR(angle(), s.angle, 1e-3f) << "frame " << s.frame;
        EXPECT_FLOAT_EQ(hinge->targetAngle, angle()) << "frame " << s.frame;
        EXPECT_FLOAT_EQ(hinge->spring, 2000) << "the spring itself is kept";
        EXPECT_FLOAT_EQ(hinge->damper, 20);
    }
    // Let go while still driving: back to straight ahead at the same rate.
    keys(false, false);
    frames(30);
    EXPECT_NEAR(angle(), 35 - 30 * kPerFrame, 1e-3f);
    frames(17);
    EXPECT_FLOAT_EQ(angle(), 0);
    // Full left goes the other way.
    keys(true, false);
    frames(60);
    EXPECT_FLOAT_EQ(angle(), -35);
    EXPECT_FLOAT_EQ(hinge->targetAngle, -35);
}

// The turn goes the short way round the circle: from +170 to -170 through 180, not back through 0.
TEST_F(Steering, ALargeTurnGoesTheShortWayRound) {
    steer->Max_Angle = 170;
    steer->Rotation_Speed = 900; // 15 degrees a frame
    select();
    driving(true);
    keys(false, true);
    frames(20);
    ASSERT_FLOAT_EQ(angle(), 170);
    keys(true, false);
    frames(1);
    EXPECT_NEAR(angle(), 185, 1e-3f);
    frames(1);
    EXPECT_FLOAT_EQ(angle(), -170) << "within one step: the target itself";
}

TEST_F(Steering, AStoppedVehicleKeepsItsWheelsTurned) {
    steer->Rotation_Speed = 30; // half a degree a frame
    select();
    driving(true);
    keys(false, true);
    frames(40);
    ASSERT_NEAR(angle(), 20, 1e-3f);
    driving(false); // no demand: Stop_Flag
    for (const bool a : {true, false}) {
        keys(a, !a);
        frames(60);
        EXPECT_NEAR(angle(), 20, 1e-3f) << (a ? "full left" : "full right") << " asked while stopped";
        EXPECT_NEAR(hinge->targetAngle, 20, 1e-3f);
    }
    ASSERT_TRUE(tank.drive->Stop_Flag);
}

TEST_F(Steering, ReverseTurnsTheJointTheOtherWay) {
    steer->Reverse = -1;
    select();
    driving(true);
    keys(false, true);
    frames(60);
    EXPECT_FLOAT_EQ(angle(), 35);
    EXPECT_FLOAT_EQ(hinge->targetAngle, -35);
}

TEST_F(Steering, OnlyTheSelectedOrAnAIVehicleSteers) {
    // Not selected, not AI: the drive has a demand (written directly: its strategy is not asked either).
    tank.drive->Stop_Flag = false;
    keys(false, true);
    frames(30);
    EXPECT_FLOAT_EQ(angle(), 0);
    EXPECT_FLOAT_EQ(hinge->targetAngle, 0);
    EXPECT_NE(dynamic_cast<Steer_Wheel_Input_01_Mouse_CS*>(steer->Input_Script()), nullptr)
        << "a player vehicle has the player's strategy, on its own object";
    EXPECT_EQ(steer->node().get<Steer_Wheel_Input_00_Base_CS>(), steer->Input_Script());

    // Selected now.
    steer->node().send(Tank_Messages::Selected, true);
    tank.drive->Stop_Flag = false;
    frames(10);
    EXPECT_NEAR(angle(), 10 * kPerFrame, 1e-3f);
}

TEST_F(Steering, AnAIVehicleSteersWithTheAIStrategyOrWithoutOne) {
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "AI strategy registered" : "no AI strategy");
        Steer_Wheel_CS::AI_Input_Class = registered ? &Steer_Probe_AI_CS::staticClass() : nullptr;
        Tank t = addTank(registered ? "AI_Car" : "AI_Car_Without_Strategy");
        Engine::Node& hub = scene->createNode("Hub", t.hull);
        Engine::Body* b = hub.add<Engine::Body>();
        b->setUseGravity(false);
        hub.add<Engine::SphereShape>()->setRadius(0.3f);
        auto* joint = hub.add<Engine::HingeJoint>();
        joint->connectedBody = t.body;
        joint->useSpring = true;
        joint->spring = 2000;
        auto* s = hub.add<Steer_Wheel_CS>();
        hub.send(Tank_Messages::Get_AI_CS); // before its set-up
        const int warnings = rt.log().warningCount(), errors = rt.log().errorCount();
        t.drive->Stop_Flag = false;
        if (!registered) s->Set_Horizontal_Input(-1); // nobody writes the demand
        frames(60);
        EXPECT_EQ(s->inputType, 10);
        EXPECT_EQ(rt.log().warningCount(), warnings) << "nothing to report about the missing strategy";
        EXPECT_EQ(rt.log().errorCount(), errors);
        if (registered) {
            EXPECT_NE(dynamic_cast<Steer_Probe_AI_CS*>(s->Input_Script()), nullptr);
            EXPECT_FLOAT_EQ(s->Current_Angle(), 17.5f) << "half right, from the strategy";
        } else {
            EXPECT_EQ(s->Input_Script(), nullptr);
            EXPECT_EQ(hub.get<Steer_Wheel_Input_00_Base_CS>(), nullptr);
            EXPECT_FLOAT_EQ(s->Current_Angle(), -35) << "it steers by the demand it has";
        }
        EXPECT_FLOAT_EQ(joint->targetAngle, s->Current_Angle());
    }
}

TEST_F(Steering, PauseFreezesTheAngleAndTheLostHullRemovesTheControllerOnly) {
    select();
    driving(true);
    keys(false, true);
    frames(20);
    const float reached = angle();
    Game_Controller_CS::Is_Paused = true;
    frames(20);
    EXPECT_FLOAT_EQ(angle(), reached);
    Game_Controller_CS::Is_Paused = false;

    Engine::Node& hub = steer->node();
    Engine::Handle<Steer_Wheel_CS> handle = steer;
    tank.root->broadcast(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(20);
    EXPECT_FALSE(handle) << "the controller is gone";
    EXPECT_NE(hub.get<Steer_Wheel_Input_01_Mouse_CS>(), nullptr) << "its strategy stays";
    EXPECT_FLOAT_EQ(hinge->targetAngle, reached) << "the joint keeps its last target";
}

TEST_F(Steering, WithoutAHingeOrADriveControllerItSaysSoAndDoesNothing) {
    struct Case {
        const char* what;
        bool hinge, drive;
        const char* missing;
    };
    for (const Case c : {Case{"no hinge", false, true, "'HingeJoint'"},
                         Case{"no drive controller", true, false, "'Drive_Control_CS'"}}) {
        SCOPED_TRACE(c.what);
        Engine::Node& top = scene->createNode(std::string("Lone_") + c.what);
        if (c.drive) top.add<Drive_Control_CS>();
        Engine::Node& hub = scene->createNode("Hub", &top);
        Engine::Body* b = hub.add<Engine::Body>();
        b->setUseGravity(false);
        hub.add<Engine::SphereShape>()->setRadius(0.3f);
        if (c.hinge) hub.add<Engine::HingeJoint>();
        auto* s = hub.add<Steer_Wheel_CS>();
        frames(2);
        EXPECT_TRUE(loggedError(rt.log(), {c.missing, hub.path()}));
        EXPECT_FALSE(s->enabled());
        EXPECT_EQ(s->Input_Script(), nullptr);
    }
}

} // namespace
