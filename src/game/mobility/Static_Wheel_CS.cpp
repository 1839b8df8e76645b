/*
 * Turns a wheel by copying its side's angle from the group component. The starting local angles
 * are read once, and since only Y is rewritten, X and Z stay as they were.
 */
#include "game/mobility/Static_Wheel_CS.h"

#include "engine/scene/Node.h"
#include "game/frame/Game_Controller_CS.h"

namespace Brackenfold::Oakrun {

void Static_Wheel_CS::onBegin() {
    thisTransform = &node();
    currentAng = transform().localEulerAngles();
}

void Static_Wheel_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const Static_Wheel_Parent_CS* group = Parent_Script.get();
    if (!group || !group->Is_Visible) return;
    currentAng.y = Is_Left ? group->Left_Angle_Y : group->Right_Angle_Y;
    transform().setLocalEulerAngles(currentAng);
}

void Static_Wheel_CS::Track_Destroyed_Linkage(bool isLeft) {
    // The message names one side; a wheel on the other side ignores it.
    if (isLeft == Is_Left) setEnabled(false);
}

void Static_Wheel_CS::Track_Repaired_Linkage(bool isLeft) {
    if (isLeft == Is_Left) setEnabled(true);
}

} // namespace Brackenfold::Oakrun
