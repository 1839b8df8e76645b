/*
 * Prepares the hull's physics once at the start, then follows its visibility through two
 * callbacks. The layer is set even when there is no body; the remaining set-up needs one. The
 * optional landing runs as a routine that outlasts onBegin.
 */
#include "game/mobility/MainBody_Setting_CS.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Node.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

void MainBody_Setting_CS::onBegin() {
    node().setLayer(Layer_Settings_CS::Body_Layer);
    Engine::Body* body = node().get<Engine::Body>();
    if (!body) {
        log().error("'Body' is not found in the '" + node().path() + "'.");
        setEnabled(false);
        return;
    }
    body->setSolverIterations(SIC);
    body->setCentreOfMass(Mass_Center_Offset);
    if (Soft_Landing_Flag) startRoutine("Soft_Landing", Soft_Landing(body));
}

void MainBody_Setting_CS::onShown() {
    Visible_Flag = true;
}

void MainBody_Setting_CS::onHidden() {
    Visible_Flag = false;
}

Engine::Routine MainBody_Setting_CS::Soft_Landing(Engine::Handle<Engine::Body> body) {
    // Read before it is overwritten; a drag set by other code during the wait is lost when this
    // value returns.
    const float defaultDrag = body->linearDrag();
    body->setLinearDrag(Landing_Drag);
    body->setLocks(Engine::LockTurn);
    co_await Engine::Wait::seconds(Landing_Time);
    // The body may have gone during the wait.
    if (!body) co_return;
    body->setLinearDrag(defaultDrag);
    body->setLocks(Engine::LockNone);
    // A parking brake that engaged during the landing keeps holding the hull.
    if (Drive_Control_CS* drive = node().get<Drive_Control_CS>()) drive->Restore_Parking_Brake();
}

} // namespace Brackenfold::Oakrun
