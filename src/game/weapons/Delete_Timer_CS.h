#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Removes its object Count seconds (scaled time) after the object starts: the lifetime of a muzzle flash,
// an impact or an explosion.
class Delete_Timer_CS : public Engine::Component {
    OAKRUN_COMPONENT(Delete_Timer_CS, Engine::Component)
public:
    float Count = 0;

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Delete_Timer_CS>& c) {
        c.field("Count", &Delete_Timer_CS::Count, Engine::FieldRange::atLeast(0));
    }
};

} // namespace Brackenfold::Oakrun
