#pragma once

#include "engine/data/TemplateRef.h"
#include "engine/scene/Field.h"
#include "engine/scene/Handle.h"

namespace Brackenfold::Engine {
class Node;
}

namespace Brackenfold::Oakrun {

// The damage state of one turret, kept by the tank's damage centre.
struct TurretDamageControlProp {
    Engine::Handle<Engine::Node> turretBaseTransform; // the turret's base object; empty once it is destroyed
    float hitPoints = 1000;
    float damageThreshold = 100; // a single hit below this deals nothing
    bool blowOff = false;        // thrown off the hull when destroyed
    float mass = 200;            // given to a thrown-off turret
    Engine::TemplateRef destroyedEffect;

    static void describe(Engine::RecordBuilder<TurretDamageControlProp>& r) {
        using R = Engine::FieldRange;
        using P = TurretDamageControlProp;
        r.field("turretBaseTransform", &P::turretBaseTransform)
            .field("hitPoints", &P::hitPoints)
            .field("damageThreshold", &P::damageThreshold, R::atLeast(0))
            .field("blowOff", &P::blowOff)
            .field("mass", &P::mass, R::above(0))
            .field("destroyedEffect", &P::destroyedEffect);
    }
};

} // namespace Brackenfold::Oakrun
