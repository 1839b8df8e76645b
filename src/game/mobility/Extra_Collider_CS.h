#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Marks a tank's extra collider: before the first frame it puts its object on the extra-collider layer
// (14), which touches only other extra colliders and the tank-detecting trigger areas, then removes itself.
class Extra_Collider_CS : public Engine::Component {
    OAKRUN_COMPONENT(Extra_Collider_CS, Engine::Component)
public:
    void onBegin() override;
};

} // namespace Brackenfold::Oakrun
