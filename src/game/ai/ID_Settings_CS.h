#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// A tank's identity, on the tank root: its number and its side. The tank is the selected one while its
// number equals the tank-ID manager's current number; it tells its own tree so with the "Selected" message.
class ID_Settings_CS : public Engine::Component {
    OAKRUN_COMPONENT(ID_Settings_CS, Engine::Component)
public:
    int Tank_ID = 1;
    int Relationship = 0; // 0 friendly, 1 hostile

    // Announces the selection condition `currentID` == Tank_ID to the tank's tree.
    void Receive_Current_ID(int currentID);
    // Receiver of "Prepare_Respawn": the spawner is about to destroy this tank.
    void Prepare_Respawn();

    void onBegin() override;

    static void describe(Engine::ClassBuilder<ID_Settings_CS>& c) {
        c.field("Tank_ID", &ID_Settings_CS::Tank_ID);
        c.field("Relationship", &ID_Settings_CS::Relationship);
        c.receive<&ID_Settings_CS::Prepare_Respawn>("Prepare_Respawn");
    }

private:
    void Broadcast_Selection_Condition(bool isSelected);
};

} // namespace Brackenfold::Oakrun
