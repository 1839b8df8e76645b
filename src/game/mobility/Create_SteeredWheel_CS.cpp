/*
 * Registers the steered-wheel record's fields with the engine's class builder, in the order shaft,
 * suspension, hubs, wheels and steering. Each entry joins a text name to a member pointer, and the
 * range, where there is one, concerns that field alone: relations between fields, such as hub
 * distance against wheel distance, are not expressed. It works on the class and not on an object,
 * so it neither reads nor sets current values.
 */
#include "game/mobility/Create_SteeredWheel_CS.h"

namespace Brackenfold::Oakrun {

void Create_SteeredWheel_CS::describe(Engine::ClassBuilder<Create_SteeredWheel_CS>& c) {
    using R = Engine::FieldRange;
    // Masses here must be strictly positive, because a dynamic rigid body cannot be simulated
    // sensibly with a mass of zero.
    c.field("Shaft_Mass", &Create_SteeredWheel_CS::Shaft_Mass, R::above(0));
    c.field("Shaft_Mesh", &Create_SteeredWheel_CS::Shaft_Mesh);
    // Zero is a legal count. The count and the list that follows are registered separately, so
    // changing one does not resize the other.
    c.field("Shaft_Materials_Num", &Create_SteeredWheel_CS::Shaft_Materials_Num, R::atLeast(0));
    c.field("Shaft_Materials", &Create_SteeredWheel_CS::Shaft_Materials);
    c.field("Shaft_Collider_Radius", &Create_SteeredWheel_CS::Shaft_Collider_Radius, R::above(0));
    // Range, spring and damper may each be 0, for the vertical and the torsion movement alike, so
    // code that divides by one of them has to handle zero first.
    c.field("Sus_Vertical_Range", &Create_SteeredWheel_CS::Sus_Vertical_Range, R::atLeast(0));
    c.field("Sus_Vertical_Spring", &Create_SteeredWheel_CS::Sus_Vertical_Spring, R::atLeast(0));
    c.field("Sus_Vertical_Damper", &Create_SteeredWheel_CS::Sus_Vertical_Damper, R::atLeast(0));
    c.field("Sus_Torsion_Range", &Create_SteeredWheel_CS::Sus_Torsion_Range, R::atLeast(0));
    c.field("Sus_Torsion_Spring", &Create_SteeredWheel_CS::Sus_Torsion_Spring, R::atLeast(0));
    c.field("Sus_Torsion_Damper", &Create_SteeredWheel_CS::Sus_Torsion_Damper, R::atLeast(0));
    // Offsets are signed and have no range, unlike distances, which start at 0.
    c.field("Sus_Anchor_Offset_Y", &Create_SteeredWheel_CS::Sus_Anchor_Offset_Y);
    c.field("Sus_Anchor_Offset_Z", &Create_SteeredWheel_CS::Sus_Anchor_Offset_Z);
    c.field("Hub_Distance", &Create_SteeredWheel_CS::Hub_Distance, R::atLeast(0));
    c.field("Hub_Offset_Y", &Create_SteeredWheel_CS::Hub_Offset_Y);
    c.field("Hub_Offset_Z", &Create_SteeredWheel_CS::Hub_Offset_Z);
    c.field("Hub_Mass", &Create_SteeredWheel_CS::Hub_Mass, R::above(0));
    c.field("Hub_Spring", &Create_SteeredWheel_CS::Hub_Spring, R::atLeast(0));
    // Hubs have separate left and right meshes, while the wheels further down share a single mesh
    // for both sides.
    c.field("Hub_Mesh_L", &Create_SteeredWheel_CS::Hub_Mesh_L);
    c.field("Hub_Mesh_R", &Create_SteeredWheel_CS::Hub_Mesh_R);
    c.field("Hub_Materials_Num", &Create_SteeredWheel_CS::Hub_Materials_Num, R::atLeast(0));
    c.field("Hub_Materials", &Create_SteeredWheel_CS::Hub_Materials);
    c.field("Hub_Anchor_Offset_X", &Create_SteeredWheel_CS::Hub_Anchor_Offset_X);
    c.field("Hub_Anchor_Offset_Z", &Create_SteeredWheel_CS::Hub_Anchor_Offset_Z);
    c.field("Hub_Collider_Radius", &Create_SteeredWheel_CS::Hub_Collider_Radius, R::above(0));
    c.field("Wheel_Distance", &Create_SteeredWheel_CS::Wheel_Distance, R::atLeast(0));
    c.field("Wheel_Radius", &Create_SteeredWheel_CS::Wheel_Radius, R::above(0));
    c.field("Wheel_Collider_Material", &Create_SteeredWheel_CS::Wheel_Collider_Material);
    c.field("Wheel_Offset_Y", &Create_SteeredWheel_CS::Wheel_Offset_Y);
    c.field("Wheel_Offset_Z", &Create_SteeredWheel_CS::Wheel_Offset_Z);
    c.field("Wheel_Mass", &Create_SteeredWheel_CS::Wheel_Mass, R::above(0));
    c.field("Wheel_Mesh", &Create_SteeredWheel_CS::Wheel_Mesh);
    c.field("Wheel_Materials_Num", &Create_SteeredWheel_CS::Wheel_Materials_Num, R::atLeast(0));
    c.field("Wheel_Materials", &Create_SteeredWheel_CS::Wheel_Materials);
    c.field("Steer_Flag", &Create_SteeredWheel_CS::Steer_Flag);
    c.field("Reverse_Flag", &Create_SteeredWheel_CS::Reverse_Flag);
    // Both ends are included, so 0, which leaves no steering travel, and 90 are accepted. The
    // value is a magnitude; a negative angle is outside the range.
    c.field("Max_Angle", &Create_SteeredWheel_CS::Max_Angle, R::between(0, 90));
    // A speed of 0 is within range, so a time worked out as angle divided by speed needs a check
    // for it.
    c.field("Rotation_Speed", &Create_SteeredWheel_CS::Rotation_Speed, R::atLeast(0));
    c.field("Drive_Wheel", &Create_SteeredWheel_CS::Drive_Wheel);
    c.field("Has_Changed", &Create_SteeredWheel_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
