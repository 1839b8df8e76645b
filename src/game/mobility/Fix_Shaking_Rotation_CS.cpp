/*
 * Pins a node's local rotation against the parking brake's state, with isFixing telling the frame
 * that captures from those that restore. onBegin needs both the node and a drive controller above,
 * or the component switches itself off.
 */
#include "game/mobility/Fix_Shaking_Rotation_CS.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

void Fix_Shaking_Rotation_CS::onBegin() {
    controlScript = node().findInParents<Drive_Control_CS>();
    // The node is tested first, so when both are missing the log names only This_Transform.
    const char* missing = !This_Transform ? "This_Transform" : !controlScript ? "Drive_Control_CS" : nullptr;
    if (!missing) return;
    log().error(std::string("'") + missing + "' is not found for the anti-shake of '" + node().path() +
                "'; it holds nothing.");
    setEnabled(false);
}

void Fix_Shaking_Rotation_CS::onFrame() {
    // A pause keeps the stored rotation and the flag.
    if (Game_Controller_CS::Is_Paused) return;
    const Drive_Control_CS* drive = controlScript.get();
    Engine::Node* held = This_Transform.get();
    if (!drive || !held) return;
    if (!drive->Parking_Brake) {
        isFixing = false;
        return;
    }
    Engine::Transform& t = held->transform();
    if (!isFixing) {
        storedRot = t.localRotation();
        isFixing = true;
    }
    // Writing the same rotation again leaves a resting body asleep: the physics sees no move.
    if (!(t.localRotation() == storedRot)) t.setLocalRotation(storedRot);
}

void Fix_Shaking_Rotation_CS::MainBody_Destroyed_Linkage() {
    setEnabled(false);
    scene().destroy(*this);
}

void Fix_Shaking_Rotation_CS::Track_Destroyed_Linkage(bool isLeft) {
    // Losing the other side's track leaves this hold running.
    if (isLeft != Is_Left) return;
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
