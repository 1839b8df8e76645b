/*
 * Decides at start-up whether a track belt record stays in the scene, and registers its settings
 * by name. A record without Static_Flag removes itself and leaves the hull alone. One with the
 * flag restrains the body on its parent node and stays, or logs an error and removes itself if
 * there is no such body. The flag is read once, in onBegin(), so it has to be set before that
 * call.
 */
#include "game/mobility/Create_TrackBelt_CS.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace Brackenfold::Oakrun {

void Create_TrackBelt_CS::onBegin() {
    if (!Static_Flag) {
        scene().destroy(*this);
        // destroy() does not leave the function, so without this return a record that is not
        // static would go on to lock the hull.
        return;
    }
    // While a static track is authored the hull may only settle vertically.
    Engine::Node* hull = node().parent();
    // Looks at the direct parent and no further up. A node without a parent gives null here and
    // takes the same error path as a parent without a body.
    Engine::Body* body = hull ? hull->get<Engine::Body>() : nullptr;
    if (!body) {
        log().error("The rigid body of the hull is not found above '" + node().name() +
                    "'; 'Create_TrackBelt_CS' cannot hold it.");
        scene().destroy(*this);
        return;
    }
    body->setLocks(Engine::LockMoveZ | Engine::LockTurn);
    // The drag slows whatever movement the locks leave free. This class undoes neither setting, so
    // code that wants the hull to drive again has to reset both.
    body->setLinearDrag(15.0f);
}

void Create_TrackBelt_CS::describe(Engine::ClassBuilder<Create_TrackBelt_CS>& c) {
    using R = Engine::FieldRange;
    c.field("Rear_Flag", &Create_TrackBelt_CS::Rear_Flag);
    c.field("SelectedAngle", &Create_TrackBelt_CS::SelectedAngle);
    c.field("Angle_Rear", &Create_TrackBelt_CS::Angle_Rear);
    c.field("Number_Straight", &Create_TrackBelt_CS::Number_Straight, R::atLeast(0));
    // Zero is excluded here, while Distance below may be zero.
    c.field("Spacing", &Create_TrackBelt_CS::Spacing, R::above(0));
    c.field("Distance", &Create_TrackBelt_CS::Distance, R::atLeast(0));
    c.field("Track_Mass", &Create_TrackBelt_CS::Track_Mass, R::above(0));
    c.field("Angular_Drag", &Create_TrackBelt_CS::Angular_Drag, R::atLeast(0));
    c.field("Collider_Info", &Create_TrackBelt_CS::Collider_Info);
    c.field("Collider_Material", &Create_TrackBelt_CS::Collider_Material);
    c.field("Use_BoxCollider", &Create_TrackBelt_CS::Use_BoxCollider);
    c.field("Track_R_Mesh", &Create_TrackBelt_CS::Track_R_Mesh);
    c.field("Track_L_Mesh", &Create_TrackBelt_CS::Track_L_Mesh);
    c.field("Track_Materials_Num", &Create_TrackBelt_CS::Track_Materials_Num, R::atLeast(0));
    c.field("Track_Materials", &Create_TrackBelt_CS::Track_Materials);
    c.field("Use_2ndPiece", &Create_TrackBelt_CS::Use_2ndPiece);
    c.field("Track_R_2nd_Mesh", &Create_TrackBelt_CS::Track_R_2nd_Mesh);
    c.field("Track_L_2nd_Mesh", &Create_TrackBelt_CS::Track_L_2nd_Mesh);
    c.field("Track_2nd_Materials_Num", &Create_TrackBelt_CS::Track_2nd_Materials_Num, R::atLeast(0));
    c.field("Track_2nd_Materials", &Create_TrackBelt_CS::Track_2nd_Materials);
    c.field("Use_ShadowMesh", &Create_TrackBelt_CS::Use_ShadowMesh);
    c.field("Track_R_Shadow_Mesh", &Create_TrackBelt_CS::Track_R_Shadow_Mesh);
    c.field("Track_L_Shadow_Mesh", &Create_TrackBelt_CS::Track_L_Shadow_Mesh);
    // Registered as a plain int without a range, so code that branches on it has to cope with
    // values it does not know.
    c.field("SubJoint_Type", &Create_TrackBelt_CS::SubJoint_Type);
    c.field("Reinforce_Radius", &Create_TrackBelt_CS::Reinforce_Radius, R::atLeast(0));
    c.field("Use_Joint", &Create_TrackBelt_CS::Use_Joint);
    c.field("Joint_Offset", &Create_TrackBelt_CS::Joint_Offset);
    c.field("Joint_R_Mesh", &Create_TrackBelt_CS::Joint_R_Mesh);
    c.field("Joint_L_Mesh", &Create_TrackBelt_CS::Joint_L_Mesh);
    c.field("Joint_Materials_Num", &Create_TrackBelt_CS::Joint_Materials_Num, R::atLeast(0));
    c.field("Joint_Materials", &Create_TrackBelt_CS::Joint_Materials);
    c.field("Joint_Shadow", &Create_TrackBelt_CS::Joint_Shadow);
    c.field("BreakForce", &Create_TrackBelt_CS::BreakForce, R::above(0));
    c.field("Static_Flag", &Create_TrackBelt_CS::Static_Flag);
    c.field("Has_Changed", &Create_TrackBelt_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
