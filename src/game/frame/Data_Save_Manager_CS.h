#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Writes the option record to the store whenever the application goes to the background or quits. The
// game's own pause is not an application pause and saves nothing. In a run that did not start in the
// loading scene, the first save manager made reads the saved record first, so that what it writes back is
// the player's record and not the defaults.
class Data_Save_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Data_Save_Manager_CS, Engine::Component)
public:
    void Save();

    void onCreate() override;

    void onAppPaused(bool isPaused) override;
    void onAppQuitting() override;
};

} // namespace Brackenfold::Oakrun
