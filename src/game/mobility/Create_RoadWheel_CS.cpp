/*
 * Describes the road-wheel record to the engine and reads the present pose of the left suspension
 * arms back from the scene. The reading starts from the record's own count and wheel radius, then
 * looks up each arm by name among the direct children of this node and stores its signed angle by
 * position. The result depends on the arm names and the count agreeing with the assembled group,
 * and nothing in the scene is modified.
 */
#include "game/mobility/Create_RoadWheel_CS.h"

#include "engine/scene/Node.h"

#include <string>

namespace Brackenfold::Oakrun {

// Each call builds a new result from the current transforms, so the angles are a snapshot that
// does not follow later arm movement.
RoadWheelsProp Create_RoadWheel_CS::Get_Current_Angles() const {
    RoadWheelsProp prop;
    prop.parentName = node().name();
    prop.baseRadius = Wheel_Radius;
    // Every slot starts at 0, which is what a missing arm keeps. The test on Num comes before the
    // cast because a negative int would turn into a huge unsigned size.
    prop.angles.assign(Num > 0 ? static_cast<std::size_t>(Num) : 0u, 0.0f);
    const Engine::Transform& self = node().transform();
    for (std::size_t i = 0; i < prop.angles.size(); ++i) {
        // Indices start at 0 but names at 1: slot 0 belongs to "Suspension_L_1", and with Num at 6
        // the last slot, 5, belongs to "Suspension_L_6".
        const std::string armName = "Suspension_L_" + std::to_string(i + 1);
        for (const Engine::Transform* child : self.children()) {
            // A destroyed arm can still be listed among the children, so it is passed over and
            // cannot hide a live one of the same name. The first live match wins.
            if (child->node().isDestroyed() || child->node().name() != armName) continue;
            float angle = child->localEulerAngles().y; // [0, 360)
            // Turns the upper half of the circle into negative angles: 350 becomes -10 and 190
            // becomes -170, while exactly 180 stays 180.
            if (angle > 180.0f) angle -= 360.0f;
            prop.angles[i] = angle;
            break;
        }
    }
    return prop;
}

void Create_RoadWheel_CS::describe(Engine::ClassBuilder<Create_RoadWheel_CS>& c) {
    using R = Engine::FieldRange;
    c.field("Fit_ST_Flag", &Create_RoadWheel_CS::Fit_ST_Flag);
    c.field("Sus_Distance", &Create_RoadWheel_CS::Sus_Distance, R::atLeast(0));
    // The member is public and can be assigned directly, so Get_Current_Angles handles zero and
    // negative counts itself.
    c.field("Num", &Create_RoadWheel_CS::Num, R::between(1, 32));
    c.field("Spacing", &Create_RoadWheel_CS::Spacing, R::atLeast(0));
    c.field("Sus_Length", &Create_RoadWheel_CS::Sus_Length, R::above(0));
    c.field("Set_Individually", &Create_RoadWheel_CS::Set_Individually);
    c.field("Sus_Angle", &Create_RoadWheel_CS::Sus_Angle);
    // Starts empty while Num starts at 6, so the list's length cannot be taken from Num.
    c.field("Sus_Angles", &Create_RoadWheel_CS::Sus_Angles);
    c.field("Sus_Anchor", &Create_RoadWheel_CS::Sus_Anchor);
    c.field("Sus_Mass", &Create_RoadWheel_CS::Sus_Mass, R::above(0));
    c.field("Sus_Spring", &Create_RoadWheel_CS::Sus_Spring, R::atLeast(0));
    c.field("Sus_Damper", &Create_RoadWheel_CS::Sus_Damper, R::atLeast(0));
    c.field("Sus_Target", &Create_RoadWheel_CS::Sus_Target);
    c.field("Sus_Forward_Limit", &Create_RoadWheel_CS::Sus_Forward_Limit, R::atLeast(0));
    c.field("Sus_Backward_Limit", &Create_RoadWheel_CS::Sus_Backward_Limit, R::atLeast(0));
    c.field("Sus_L_Mesh", &Create_RoadWheel_CS::Sus_L_Mesh);
    c.field("Sus_R_Mesh", &Create_RoadWheel_CS::Sus_R_Mesh);
    c.field("Sus_Materials_Num", &Create_RoadWheel_CS::Sus_Materials_Num, R::atLeast(0));
    c.field("Sus_Materials", &Create_RoadWheel_CS::Sus_Materials);
    c.field("Sus_L_Material", &Create_RoadWheel_CS::Sus_L_Material);
    c.field("Sus_R_Material", &Create_RoadWheel_CS::Sus_R_Material);
    c.field("Reinforce_Radius", &Create_RoadWheel_CS::Reinforce_Radius, R::atLeast(0));
    c.field("Wheel_Distance", &Create_RoadWheel_CS::Wheel_Distance, R::atLeast(0));
    c.field("Wheel_Mass", &Create_RoadWheel_CS::Wheel_Mass, R::above(0));
    c.field("Wheel_Radius", &Create_RoadWheel_CS::Wheel_Radius, R::above(0));
    c.field("Collider_Material", &Create_RoadWheel_CS::Collider_Material);
    c.field("Wheel_Mesh", &Create_RoadWheel_CS::Wheel_Mesh);
    c.field("Wheel_Materials_Num", &Create_RoadWheel_CS::Wheel_Materials_Num, R::atLeast(0));
    c.field("Wheel_Materials", &Create_RoadWheel_CS::Wheel_Materials);
    c.field("Wheel_Material", &Create_RoadWheel_CS::Wheel_Material);
    c.field("Drive_Wheel", &Create_RoadWheel_CS::Drive_Wheel);
    c.field("Use_BrakeTurn", &Create_RoadWheel_CS::Use_BrakeTurn);
    c.field("Wheel_Resize", &Create_RoadWheel_CS::Wheel_Resize);
    c.field("ScaleDown_Size", &Create_RoadWheel_CS::ScaleDown_Size, R::above(0).upTo(1));
    c.field("Return_Speed", &Create_RoadWheel_CS::Return_Speed, R::atLeast(0));
    c.field("Has_Changed", &Create_RoadWheel_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
