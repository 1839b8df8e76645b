#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Writes the option record to the store whenever the application goes to the background or quits. The
// game's own pause is not an application pause and saves nothing.
class Data_Save_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Data_Save_Manager_CS, Engine::Component)
public:
    void Save();

    void onAppPaused(bool isPaused) override;
    void onAppQuitting() override;
};

} // namespace Brackenfold::Oakrun
