#pragma once

#include "engine/scene/Component.h"
#include "game/input/Steer_Wheel_Input_Target.h"

namespace Brackenfold::Engine {
class HingeJoint;
}

namespace Brackenfold::Oakrun {

class Drive_Control_CS;
class Steer_Wheel_Input_00_Base_CS;

// On the pivot (hub) of one steered wheel, which turns on a hinge about its steering axis whose spring pulls
// it to a target angle. Every frame in which the vehicle has a drive demand and is driven (the player's
// selected vehicle, or an AI one) it asks its input strategy for a steering demand, moves its steering angle
// towards Max_Angle x the demand at no more than Rotation_Speed degrees per second, the short way round, and
// writes that angle (times Reverse) as the spring's target. A vehicle without a drive demand keeps its wheels
// turned as they are.
class Steer_Wheel_CS : public Steer_Wheel_Input_Target {
    OAKRUN_COMPONENT(Steer_Wheel_CS, Steer_Wheel_Input_Target)
public:
    float Reverse = 1;          // -1: the wheel steers against the demand (a rear axle that counter-steers)
    float Max_Angle = 35;       // degrees at full demand
    float Rotation_Speed = 45;  // degrees per second
    int inputType = 0;          // 1 the player's strategy, 10 the AI's; anything else becomes 1 at set-up
    float Horizontal_Input = 0; // written by the strategy: -1 full left to 1 full right

    // The class of the AI steer strategy that input type 10 adds. The AI module sets it when it registers;
    // while it is empty an AI vehicle steers with no strategy, so its wheels go back to straight ahead. (The
    // drive controller already reports the missing AI input once per vehicle.)
    static inline const Engine::ClassInfo* AI_Input_Class = nullptr;

    void Set_Horizontal_Input(float value) override { Horizontal_Input = value; }

    // Receivers.
    void Get_AI_CS();
    void Selected(bool isSelected);
    void MainBody_Destroyed_Linkage();

    void onBegin() override;
    void onFrame() override;

    // The current steering angle in degrees, before Reverse.
    float Current_Angle() const { return currentAng; }
    // The strategy this component created at set-up, or nullptr.
    Steer_Wheel_Input_00_Base_CS* Input_Script() const;

    static void describe(Engine::ClassBuilder<Steer_Wheel_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Reverse", &Steer_Wheel_CS::Reverse);
        c.field("Max_Angle", &Steer_Wheel_CS::Max_Angle, R::between(0, 180));
        c.field("Rotation_Speed", &Steer_Wheel_CS::Rotation_Speed, R::atLeast(0));
        c.field("inputType", &Steer_Wheel_CS::inputType);
        c.field("Horizontal_Input", &Steer_Wheel_CS::Horizontal_Input, R::between(-1, 1));
        c.receive<&Steer_Wheel_CS::Get_AI_CS>("Get_AI_CS");
        c.receive<&Steer_Wheel_CS::Selected>("Selected");
        c.receive<&Steer_Wheel_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
    }

protected:
    virtual void Set_Input_Script(int type);

private:
    // The joint's spring as this component keeps it; only the target changes.
    struct Joint_Spring {
        float spring = 0;
        float damper = 0;
        float targetPosition = 0;
    };

    void Initialize();
    void Steer();

    float currentAng = 0;
    Engine::Handle<Engine::HingeJoint> thisHingeJoint;
    Joint_Spring jointSpring;
    Engine::Handle<Drive_Control_CS> driveControlScript;
    Engine::Handle<Steer_Wheel_Input_00_Base_CS> inputScript;
    bool isSelected = false;
};

} // namespace Brackenfold::Oakrun
