/*
 * Registers the bogie record's fields with the engine's class builder, working down the hierarchy
 * from parent arms to child arms to wheels and ending with the settings for driving and resizing.
 * Each entry ties a text name to a member, with a range where the value is bounded. The function
 * only describes the class and touches no instance, so defaults are changed in the header, where
 * they should stay within the ranges given here.
 */
#include "game/mobility/Create_RoadWheel_Type89_CS.h"

namespace Brackenfold::Oakrun {

void Create_RoadWheel_Type89_CS::describe(Engine::ClassBuilder<Create_RoadWheel_Type89_CS>& c) {
    using R = Engine::FieldRange;
    c.field("Fit_ST_Flag", &Create_RoadWheel_Type89_CS::Fit_ST_Flag);
    c.field("Distance", &Create_RoadWheel_Type89_CS::Distance, R::atLeast(0));
    // The three levels each need at least one element, since wheels hang from child arms and child
    // arms from parent arms; a count of zero at one level would leave the next with no carrier.
    c.field("ParentArm_Num", &Create_RoadWheel_Type89_CS::ParentArm_Num, R::atLeast(1));
    c.field("ParentArm_Spacing", &Create_RoadWheel_Type89_CS::ParentArm_Spacing, R::atLeast(0));
    // Vertical offsets carry no range at any of the three levels, so negative values are as valid
    // as positive ones.
    c.field("ParentArm_Offset_Y", &Create_RoadWheel_Type89_CS::ParentArm_Offset_Y);
    c.field("ParentArm_Mass", &Create_RoadWheel_Type89_CS::ParentArm_Mass, R::above(0));
    // Zero is a permitted limit, meaning no travel, whereas the mass above must be strictly
    // positive.
    c.field("ParentArm_LinearLimit", &Create_RoadWheel_Type89_CS::ParentArm_LinearLimit, R::atLeast(0));
    c.field("ParentArm_AngleLimit", &Create_RoadWheel_Type89_CS::ParentArm_AngleLimit, R::atLeast(0));
    c.field("ParentArm_Spring", &Create_RoadWheel_Type89_CS::ParentArm_Spring, R::atLeast(0));
    c.field("ParentArm_Damper", &Create_RoadWheel_Type89_CS::ParentArm_Damper, R::atLeast(0));
    c.field("ParentArm_L_Mesh", &Create_RoadWheel_Type89_CS::ParentArm_L_Mesh);
    c.field("ParentArm_R_Mesh", &Create_RoadWheel_Type89_CS::ParentArm_R_Mesh);
    c.field("ParentArm_L_Material", &Create_RoadWheel_Type89_CS::ParentArm_L_Material);
    c.field("ParentArm_R_Material", &Create_RoadWheel_Type89_CS::ParentArm_R_Material);
    c.field("ChildArm_Num", &Create_RoadWheel_Type89_CS::ChildArm_Num, R::atLeast(1));
    c.field("ChildArm_Spacing", &Create_RoadWheel_Type89_CS::ChildArm_Spacing, R::atLeast(0));
    c.field("ChildArm_Offset_Y", &Create_RoadWheel_Type89_CS::ChildArm_Offset_Y);
    c.field("ChildArm_Mass", &Create_RoadWheel_Type89_CS::ChildArm_Mass, R::above(0));
    c.field("ChildArm_AngleLimit", &Create_RoadWheel_Type89_CS::ChildArm_AngleLimit, R::atLeast(0));
    // Child arms have a damper and an angle limit but no spring or linear limit; those two belong
    // to the parent arms alone.
    c.field("ChildArm_Damper", &Create_RoadWheel_Type89_CS::ChildArm_Damper, R::atLeast(0));
    c.field("ChildArm_L_Mesh", &Create_RoadWheel_Type89_CS::ChildArm_L_Mesh);
    c.field("ChildArm_R_Mesh", &Create_RoadWheel_Type89_CS::ChildArm_R_Mesh);
    c.field("ChildArm_L_Material", &Create_RoadWheel_Type89_CS::ChildArm_L_Material);
    c.field("ChildArm_R_Material", &Create_RoadWheel_Type89_CS::ChildArm_R_Material);
    c.field("Wheel_Num", &Create_RoadWheel_Type89_CS::Wheel_Num, R::atLeast(1));
    c.field("Wheel_Spacing", &Create_RoadWheel_Type89_CS::Wheel_Spacing, R::atLeast(0));
    c.field("Wheel_Offset_Y", &Create_RoadWheel_Type89_CS::Wheel_Offset_Y);
    c.field("Wheel_Mass", &Create_RoadWheel_Type89_CS::Wheel_Mass, R::above(0));
    c.field("Wheel_Radius", &Create_RoadWheel_Type89_CS::Wheel_Radius, R::above(0));
    // This is a nested record with its own describe, which is where friction is bounded to 0 or
    // more and bounciness to 0 through 1.
    c.field("Wheel_Collider_Material", &Create_RoadWheel_Type89_CS::Wheel_Collider_Material);
    c.field("Wheel_Mesh", &Create_RoadWheel_Type89_CS::Wheel_Mesh);
    c.field("Wheel_Material", &Create_RoadWheel_Type89_CS::Wheel_Material);
    c.field("Drive_Wheel", &Create_RoadWheel_Type89_CS::Drive_Wheel);
    c.field("Wheel_Resize", &Create_RoadWheel_Type89_CS::Wheel_Resize);
    // The upper bound 1 is itself allowed and the lower bound 0 is not; the default is 0.5.
    c.field("ScaleDown_Size", &Create_RoadWheel_Type89_CS::ScaleDown_Size, R::above(0).upTo(1));
    c.field("Return_Speed", &Create_RoadWheel_Type89_CS::Return_Speed, R::atLeast(0));
    c.field("Has_Changed", &Create_RoadWheel_Type89_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
