#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Optional, on a tank root: scales the tank's attack and defence once before its first frame. Every shell
// generator of the tank takes Attack_Multiplier; the hull's and every turret's hit points are multiplied by
// Defence_Multiplier (the tracks' are not).
class Special_Settings_CS : public Engine::Component {
    OAKRUN_COMPONENT(Special_Settings_CS, Engine::Component)
public:
    float Attack_Multiplier = 1;
    float Defence_Multiplier = 1;

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Special_Settings_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Attack_Multiplier", &Special_Settings_CS::Attack_Multiplier, R::atLeast(0));
        c.field("Defence_Multiplier", &Special_Settings_CS::Defence_Multiplier, R::atLeast(0));
    }

protected:
    virtual void Send_Settings();
};

} // namespace Brackenfold::Oakrun
