/*
 * Collects the turret and cannon drives below this node at the start and serves two sources of
 * control. A selected tank without an AI polls its input strategy on unpaused frames; an AI
 * instead sets a target and starts or stops tracking on the collected drives. The drives are held
 * by handles, so one that has been removed is skipped.
 */
#include "game/weapons/Aiming_Control_CS.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/weapons/Aiming_Control_Input_00_Base_CS.h"
#include "game/weapons/Cannon_Vertical_CS.h"
#include "game/weapons/Turret_Horizontal_CS.h"

namespace Brackenfold::Oakrun {

Aiming_Control_Input_00_Base_CS* Aiming_Control_CS::Input_Script() const {
    return inputScript.get();
}

void Aiming_Control_CS::onBegin() {
    turretHorizontalScripts.clear();
    cannonVerticalScripts.clear();
    for (Turret_Horizontal_CS* turret : node().findAllInChildren<Turret_Horizontal_CS>())
        turretHorizontalScripts.emplace_back(turret);
    for (Cannon_Vertical_CS* cannon : node().findAllInChildren<Cannon_Vertical_CS>())
        cannonVerticalScripts.emplace_back(cannon);
    // With the AI flag already set, inputScript stays empty; a flag set later still stops the
    // polling, because onFrame tests it too.
    if (isAI) return;
    inputScript = node().get<Aiming_Control_Input_00_Base_CS>();
    if (Aiming_Control_Input_00_Base_CS* input = inputScript.get())
        input->Prepare(this);
    else
        log().warning("'Aiming_Control_Input_CS' is not found in '" + node().path() +
                      "'; the turret and the cannon of this tank keep their demands.");
}

void Aiming_Control_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    if (!isSelected || isAI) return;
    if (Aiming_Control_Input_00_Base_CS* input = inputScript.get()) input->Get_Input();
}

void Aiming_Control_CS::AI_Lock_On(Engine::Node* targetTransform) {
    // The target is stored before any drive is started, so none begins tracking with the previous
    // one.
    Target_Transform = targetTransform;
    for (const auto& turret : turretHorizontalScripts)
        if (turret) turret->Start_Tracking();
    for (const auto& cannon : cannonVerticalScripts)
        if (cannon) cannon->Start_Tracking();
}

void Aiming_Control_CS::AI_Lock_Off() {
    Target_Transform = nullptr;
    for (const auto& turret : turretHorizontalScripts)
        if (turret) turret->Stop_Tracking();
    for (const auto& cannon : cannonVerticalScripts)
        if (cannon) cannon->Stop_Tracking();
}

void Aiming_Control_CS::Get_AI_CS() {
    isAI = true;
}

void Aiming_Control_CS::Selected(bool selected) {
    isSelected = selected;
}

void Aiming_Control_CS::MainBody_Destroyed_Linkage() {
    // The strategy goes along with the hub whose demands it writes; both are disabled first
    // because a destroyed component still gets calls until the frame ends.
    if (Aiming_Control_Input_00_Base_CS* input = inputScript.get()) {
        input->setEnabled(false);
        scene().destroy(*input);
    }
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
