/*
 * Publishes the settings of a support-wheel group to the engine's class builder, pairing a text
 * name with each member and, for some of them, a permitted range. No wheel is built or moved here:
 * the values live in the component and this function only describes them.
 */
#include "game/mobility/Create_SupportWheel_CS.h"

namespace Brackenfold::Oakrun {

void Create_SupportWheel_CS::describe(Engine::ClassBuilder<Create_SupportWheel_CS>& c) {
    using R = Engine::FieldRange;
    c.field("Wheel_Distance", &Create_SupportWheel_CS::Wheel_Distance, R::atLeast(0));
    c.field("Num", &Create_SupportWheel_CS::Num, R::between(1, 32));
    c.field("Spacing", &Create_SupportWheel_CS::Spacing, R::atLeast(0));
    c.field("Wheel_Mass", &Create_SupportWheel_CS::Wheel_Mass, R::above(0));
    c.field("Wheel_Radius", &Create_SupportWheel_CS::Wheel_Radius, R::above(0));
    c.field("Collider_Material", &Create_SupportWheel_CS::Collider_Material);
    c.field("Wheel_Mesh", &Create_SupportWheel_CS::Wheel_Mesh);
    c.field("Wheel_Materials_Num", &Create_SupportWheel_CS::Wheel_Materials_Num, R::atLeast(0));
    c.field("Wheel_Materials", &Create_SupportWheel_CS::Wheel_Materials);
    c.field("Wheel_Material", &Create_SupportWheel_CS::Wheel_Material);
    c.field("Drive_Wheel", &Create_SupportWheel_CS::Drive_Wheel);
    c.field("Wheel_Resize", &Create_SupportWheel_CS::Wheel_Resize);
    // The lower end is excluded and the upper end included, so 1 is accepted, 0 is not, and the
    // default of 0.5 fits.
    c.field("ScaleDown_Size", &Create_SupportWheel_CS::ScaleDown_Size, R::above(0).upTo(1));
    c.field("Return_Speed", &Create_SupportWheel_CS::Return_Speed, R::atLeast(0));
    c.field("Static_Flag", &Create_SupportWheel_CS::Static_Flag);
    // Has no range, so unlike Wheel_Radius it may be negative.
    c.field("Radius_Offset", &Create_SupportWheel_CS::Radius_Offset);
    c.field("Has_Changed", &Create_SupportWheel_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
