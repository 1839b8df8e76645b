#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Drive_Control_CS;

// On the parent object of one group of drive wheels (all of one radius). Every frame it copies the drive
// controller's values into its own fields, turning the speed rate into an angular-velocity cap for the
// group's wheels; the wheels apply them every physics step.
class Drive_Wheel_Parent_CS : public Engine::Component {
    OAKRUN_COMPONENT(Drive_Wheel_Parent_CS, Engine::Component)
public:
    bool Drive_Flag = true;    // false holds the group's torques at 0
    float Radius = 0.3f;       // where the wheels meet the track
    bool Use_BrakeTurn = true; // false holds the group's brake drags at 0

    // Derived every frame.
    float Max_Angular_Velocity = 0; // radians per second
    float Left_Angular_Drag = 0;
    float Right_Angular_Drag = 0;
    float Left_Torque = 0;
    float Right_Torque = 0;

    void MainBody_Destroyed_Linkage();

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Drive_Wheel_Parent_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Drive_Flag", &Drive_Wheel_Parent_CS::Drive_Flag);
        c.field("Radius", &Drive_Wheel_Parent_CS::Radius, R::above(0));
        c.field("Use_BrakeTurn", &Drive_Wheel_Parent_CS::Use_BrakeTurn);
        c.field("Max_Angular_Velocity", &Drive_Wheel_Parent_CS::Max_Angular_Velocity);
        c.field("Left_Angular_Drag", &Drive_Wheel_Parent_CS::Left_Angular_Drag);
        c.field("Right_Angular_Drag", &Drive_Wheel_Parent_CS::Right_Angular_Drag);
        c.field("Left_Torque", &Drive_Wheel_Parent_CS::Left_Torque);
        c.field("Right_Torque", &Drive_Wheel_Parent_CS::Right_Torque);
        c.receive<&Drive_Wheel_Parent_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
    }

private:
    void Initialize();
    void Control_Velocity_And_Torque();

    float maxAngVelocity = 0; // top angular velocity at full demand
    Engine::Handle<Drive_Control_CS> controlScript;
};

} // namespace Brackenfold::Oakrun
