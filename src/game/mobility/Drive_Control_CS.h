#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Engine {
class Body;
}

namespace Brackenfold::Oakrun {

class Drive_Control_Input_00_Base_CS;

// The driving controller of one tank, on the hull object (the object with the hull's rigid body).
//
// Every frame it asks its input strategy for the driver's demand (only while this is the selected tank,
// or always for an AI tank) and turns it into per-side values for the drive wheels: a speed rate that caps
// how fast the wheels may spin, a brake drag per side for brake turns and a torque per side. Every physics
// step it works on the hull directly: the parking brake, yaw damping while driving straight, the optional
// anti-slip correction and the brake-turn support force. Left-side values are negative for forward motion.
class Drive_Control_CS : public Engine::Component {
    OAKRUN_COMPONENT(Drive_Control_CS, Engine::Component)
public:
    float Torque = 2000;
    float Max_Speed = 8;
    float Turn_Brake_Drag = 150;
    bool Allow_Pivot_Turn = false;
    float Pivot_Turn_Rate = 0.3f;
    float Parking_Brake_Velocity = 0.5f;
    float Parking_Brake_Angular_Velocity = 0.1f;
    bool Use_AntiSlip = false;
    float Ray_Distance = 1;
    float AntiSlip_Min_Speed = 2;
    float AntiSlip_Max_Speed = 32;
    bool Support_Turning = true;
    float Support_Turning_Force = 10000;
    int inputType = 0; // 1 the player's strategy, 10 the AI's; anything else becomes 1 at set-up

    // Written by the input strategy.
    bool Stop_Flag = true;
    float L_Input_Rate = 0;
    float R_Input_Rate = 0;
    float Turn_Brake_Rate = 0;
    bool Pivot_Turn_Flag = false;

    // Derived every frame, read by the drive wheels.
    float Speed_Rate = 0;
    float L_Brake_Drag = 0;
    float R_Brake_Drag = 0;
    float Left_Torque = 0;
    float Right_Torque = 0;

    bool Parking_Brake = false;
    float Current_Velocity = 0; // hull speed, refreshed every physics step

    // The class of the AI drive strategy that input type 10 adds. The AI module sets it when it registers;
    // while it is empty an AI tank gets no strategy and keeps a standing demand.
    static inline const Engine::ClassInfo* AI_Input_Class = nullptr;

    // Receivers.
    void Get_AI_CS();
    void Selected(bool isSelected);
    void MainBody_Destroyed_Linkage();

    void onBegin() override;
    void onFrame() override;
    void onStep() override;

    static void describe(Engine::ClassBuilder<Drive_Control_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Torque", &Drive_Control_CS::Torque, R::atLeast(0));
        c.field("Max_Speed", &Drive_Control_CS::Max_Speed, R::above(0));
        c.field("Turn_Brake_Drag", &Drive_Control_CS::Turn_Brake_Drag, R::atLeast(0));
        c.field("Allow_Pivot_Turn", &Drive_Control_CS::Allow_Pivot_Turn);
        c.field("Pivot_Turn_Rate", &Drive_Control_CS::Pivot_Turn_Rate, R::between(0, 1));
        c.field("Parking_Brake_Velocity", &Drive_Control_CS::Parking_Brake_Velocity, R::atLeast(0));
        c.field("Parking_Brake_Angular_Velocity", &Drive_Control_CS::Parking_Brake_Angular_Velocity,
                R::atLeast(0));
        c.field("Use_AntiSlip", &Drive_Control_CS::Use_AntiSlip);
        c.field("Ray_Distance", &Drive_Control_CS::Ray_Distance, R::atLeast(0));
        c.field("AntiSlip_Min_Speed", &Drive_Control_CS::AntiSlip_Min_Speed, R::atLeast(0));
        c.field("AntiSlip_Max_Speed", &Drive_Control_CS::AntiSlip_Max_Speed, R::atLeast(0));
        c.field("Support_Turning", &Drive_Control_CS::Support_Turning);
        c.field("Support_Turning_Force", &Drive_Control_CS::Support_Turning_Force, R::atLeast(0));
        c.field("inputType", &Drive_Control_CS::inputType);
        c.field("Stop_Flag", &Drive_Control_CS::Stop_Flag);
        c.field("L_Input_Rate", &Drive_Control_CS::L_Input_Rate, R::between(-1, 1));
        c.field("R_Input_Rate", &Drive_Control_CS::R_Input_Rate, R::between(-1, 1));
        c.field("Turn_Brake_Rate", &Drive_Control_CS::Turn_Brake_Rate, R::between(-1, 1));
        c.field("Pivot_Turn_Flag", &Drive_Control_CS::Pivot_Turn_Flag);
        c.field("Speed_Rate", &Drive_Control_CS::Speed_Rate, R::between(0, 1));
        c.field("L_Brake_Drag", &Drive_Control_CS::L_Brake_Drag);
        c.field("R_Brake_Drag", &Drive_Control_CS::R_Brake_Drag);
        c.field("Left_Torque", &Drive_Control_CS::Left_Torque);
        c.field("Right_Torque", &Drive_Control_CS::Right_Torque);
        c.field("Parking_Brake", &Drive_Control_CS::Parking_Brake);
        c.field("Current_Velocity", &Drive_Control_CS::Current_Velocity);
        c.receive<&Drive_Control_CS::Get_AI_CS>("Get_AI_CS");
        c.receive<&Drive_Control_CS::Selected>("Selected");
        c.receive<&Drive_Control_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
    }

    // The strategy this controller created at set-up, or nullptr.
    Drive_Control_Input_00_Base_CS* Input_Script() const;
    // The per-frame derivation of the driving values from the input fields.
    void Set_Driving_Values();
    // Puts the parking brake's hold back on the hull while the brake is engaged (after another part replaced
    // the hull's constraints).
    void Restore_Parking_Brake();

protected:
    virtual void Set_Input_Script(int type);

    Engine::Handle<Drive_Control_Input_00_Base_CS> inputScript;

private:
    void Initialize();
    void Control_Parking_Brake();
    void Anti_Spin();
    void Anti_Slip();
    void Support_Brake_Turn();
    void Measure_Track_Separation();

    Engine::Handle<Engine::Node> thisTransform; // the hull object, for its position and axes
    Engine::Handle<Engine::Body> thisRigidbody;
    bool isSelected = false;
    float trackSeparation = 0; // between the two sides' drive wheels, measured at set-up
};

} // namespace Brackenfold::Oakrun
