#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Engine {
class Services;
}

namespace Brackenfold::Oakrun {

// The loading scene's start: before its first frame it restores the saved option record and opens the
// scene with build index 1 (the menu) at once.
class Data_Load_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Data_Load_Manager_CS, Engine::Component)
public:
    // Whether this process has read the saved option record. The loading scene reads it; a run that starts
    // in another scene (a battle named on the command line) reads it when that scene's save manager is
    // made, so the first scene shows the player's options and no save writes a record nobody loaded.
    static inline bool Option_Data_Loaded = false;

    // Replaces the live option record by the saved one, if anything was saved. A stored text that is broken
    // or incomplete gives the defaults for whatever is missing or unreadable (with a warning), and the game
    // goes on.
    void Load();
    // The same for any component of a run.
    static void Load_Option_Data(Engine::Services& services);
    // Load_Option_Data, unless this process has already read the record.
    static void Load_Option_Data_Once(Engine::Services& services);

    void onBegin() override;
};

} // namespace Brackenfold::Oakrun
