#pragma once

#include "engine/scene/Component.h"

#include <vector>

namespace Brackenfold::Oakrun {

class ID_Settings_CS;

// The scene's list of tanks and the number of the selected one. Every press of the switch button moves the
// selection to the next number, cycling 1, 2, ..., n for n registered tanks, whatever numbers they carry.
class ID_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(ID_Manager_CS, Engine::Component)
public:
    static inline Engine::Handle<ID_Manager_CS> Instance;

    int Current_ID = 1;

    // Appends the tank (duplicates are not checked).
    void Receive_ID_Script(ID_Settings_CS* idScript);
    // Removes the first occurrence of the tank, if it is registered.
    void Remove_ID(ID_Settings_CS* idScript);
    std::size_t Registered_Count() const { return idScriptsList.size(); }

    void onCreate() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<ID_Manager_CS>& c) {
        c.field("Current_ID", &ID_Manager_CS::Current_ID);
    }

private:
    std::vector<Engine::Handle<ID_Settings_CS>> idScriptsList;
};

} // namespace Brackenfold::Oakrun
