/*
 * Registers a tank with the manager when it begins, takes it out before a respawn, and tells its
 * tree whether its number is the current one.
 */
#include "game/ai/ID_Settings_CS.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/frame/Tank_Messages.h"

namespace Brackenfold::Oakrun {

void ID_Settings_CS::onBegin() {
    ID_Manager_CS* manager = ID_Manager_CS::Instance.get();
    if (!manager) {
        log().error("'ID_Manager_CS' is not found in the scene; the tank '" + node().name() +
                    "' cannot register.");
        return;
    }
    manager->Receive_ID_Script(this);
    // The manager sends numbers only when the switch button is pressed, so the starting state has
    // to be announced here.
    Broadcast_Selection_Condition(Tank_ID == manager->Current_ID);
}

void ID_Settings_CS::Receive_Current_ID(int currentID) {
    Broadcast_Selection_Condition(currentID == Tank_ID);
}

void ID_Settings_CS::Broadcast_Selection_Condition(bool isSelected) {
    node().broadcast(Tank_Messages::Selected, isSelected);
}

void ID_Settings_CS::Prepare_Respawn() {
    // Without this, the destroyed tank would still take up a number in the cycle.
    if (ID_Manager_CS* manager = ID_Manager_CS::Instance.get()) manager->Remove_ID(this);
}

} // namespace Brackenfold::Oakrun
