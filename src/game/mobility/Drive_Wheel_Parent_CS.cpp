/*
 * Passes the hull controller's per-side values on to a group of drive wheels. Each unpaused frame
 * it copies torque and brake drag and scales the spin limit; the wheels read these public fields
 * in their physics steps.
 */
#include "game/mobility/Drive_Wheel_Parent_CS.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

void Drive_Wheel_Parent_CS::onBegin() {
    Initialize();
}

// The top spin rate is worked out once, so later changes to Max_Speed or Radius have no effect.
void Drive_Wheel_Parent_CS::Initialize() {
    controlScript = node().findInParents<Drive_Control_CS>();
    if (!controlScript) {
        log().error("'Drive_Control_CS' is not found above the '" + node().path() + "'.");
        setEnabled(false);
        return;
    }
    // One turn per wheel circumference, in degrees, then in radians: Max_Speed / Radius.
    maxAngVelocity = controlScript->Max_Speed / (Radius * 2 * 3.1415927f) * 360 * 0.017453292f;
}

void Drive_Wheel_Parent_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    if (!controlScript) return; // the hull is gone; the wheels keep their last values
    Control_Velocity_And_Torque();
}

void Drive_Wheel_Parent_CS::Control_Velocity_And_Torque() {
    const Drive_Control_CS& drive = *controlScript;
    // With Max_Speed 8 and Radius 0.5 the full limit is 16 rad/s, and a Speed_Rate of 0.3 lowers
    // it to 4.8.
    Max_Angular_Velocity = drive.Speed_Rate * maxAngVelocity;
    if (Use_BrakeTurn) {
        Left_Angular_Drag = drive.L_Brake_Drag;
        Right_Angular_Drag = drive.R_Brake_Drag;
    } else {
        Left_Angular_Drag = 0;
        Right_Angular_Drag = 0;
    }
    if (Drive_Flag) {
        Left_Torque = drive.Left_Torque;
        Right_Torque = drive.Right_Torque;
    } else {
        // Zero is written rather than skipped, so clearing Drive_Flag during play also removes the
        // torque of the previous frame.
        Left_Torque = 0;
        Right_Torque = 0;
    }
}

void Drive_Wheel_Parent_CS::MainBody_Destroyed_Linkage() {
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
