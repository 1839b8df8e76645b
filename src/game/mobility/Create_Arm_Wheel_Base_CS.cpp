/*
 * Registers the fields shared by the arm-and-wheel records with the engine's class builder,
 * pairing a text name with a member pointer and, where a value is bounded, a range. No value is
 * read or changed here: defaults come from the member initialisers in the header and from the
 * constructors of the sprocket and idler records. Those two records declare no further fields, so
 * this list covers what both of them hold.
 */
#include "game/mobility/Create_Arm_Wheel_Base_CS.h"

namespace Brackenfold::Oakrun {

// The text name and the member pointer are independent, so renaming a member leaves its registered
// name as it was unless the string is edited too.
void Create_Arm_Wheel_Base_CS::describe(Engine::ClassBuilder<Create_Arm_Wheel_Base_CS>& c) {
    using R = Engine::FieldRange;
    c.field("Static_Flag", &Create_Arm_Wheel_Base_CS::Static_Flag);
    c.field("Radius_Offset", &Create_Arm_Wheel_Base_CS::Radius_Offset);
    c.field("Invisible_Physics_Wheel", &Create_Arm_Wheel_Base_CS::Invisible_Physics_Wheel);
    c.field("Arm_Flag", &Create_Arm_Wheel_Base_CS::Arm_Flag);
    c.field("Arm_Distance", &Create_Arm_Wheel_Base_CS::Arm_Distance, R::atLeast(0));
    c.field("Arm_Length", &Create_Arm_Wheel_Base_CS::Arm_Length, R::atLeast(0));
    c.field("Arm_Angle", &Create_Arm_Wheel_Base_CS::Arm_Angle);
    c.field("Arm_L_Mesh", &Create_Arm_Wheel_Base_CS::Arm_L_Mesh);
    c.field("Arm_R_Mesh", &Create_Arm_Wheel_Base_CS::Arm_R_Mesh);
    c.field("Arm_Materials_Num", &Create_Arm_Wheel_Base_CS::Arm_Materials_Num, R::atLeast(0));
    c.field("Arm_Materials", &Create_Arm_Wheel_Base_CS::Arm_Materials);
    c.field("Arm_L_Material", &Create_Arm_Wheel_Base_CS::Arm_L_Material);
    c.field("Arm_R_Material", &Create_Arm_Wheel_Base_CS::Arm_R_Material);
    c.field("Wheel_Distance", &Create_Arm_Wheel_Base_CS::Wheel_Distance, R::atLeast(0));
    c.field("Wheel_Mass", &Create_Arm_Wheel_Base_CS::Wheel_Mass, R::above(0));
    c.field("Wheel_Radius", &Create_Arm_Wheel_Base_CS::Wheel_Radius, R::above(0));
    c.field("Collider_Material", &Create_Arm_Wheel_Base_CS::Collider_Material);
    c.field("Wheel_Mesh", &Create_Arm_Wheel_Base_CS::Wheel_Mesh);
    c.field("Wheel_Materials_Num", &Create_Arm_Wheel_Base_CS::Wheel_Materials_Num, R::atLeast(0));
    c.field("Wheel_Materials", &Create_Arm_Wheel_Base_CS::Wheel_Materials);
    c.field("Wheel_Material", &Create_Arm_Wheel_Base_CS::Wheel_Material);
    c.field("Drive_Wheel", &Create_Arm_Wheel_Base_CS::Drive_Wheel);
    c.field("Wheel_Resize", &Create_Arm_Wheel_Base_CS::Wheel_Resize);
    // Zero is excluded and 1 is included, so the default 0.7 lies inside the range and a scale of
    // nothing does not.
    c.field("ScaleDown_Size", &Create_Arm_Wheel_Base_CS::ScaleDown_Size, R::above(0).upTo(1));
    c.field("Return_Speed", &Create_Arm_Wheel_Base_CS::Return_Speed, R::atLeast(0));
    c.field("Has_Changed", &Create_Arm_Wheel_Base_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
