#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// The loading scene's start: before its first frame it restores the saved option record and opens the
// scene with build index 1 (the menu) at once.
class Data_Load_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Data_Load_Manager_CS, Engine::Component)
public:
    // Replaces the live option record by the saved one, if anything was saved. A stored text that is broken
    // or incomplete gives the defaults for whatever is missing or unreadable (with a warning), and the game
    // goes on.
    void Load();

    void onBegin() override;
};

} // namespace Brackenfold::Oakrun
