#include "game/damage/Damage_Control_00_Base_CS.h"

#include "engine/scene/Node.h"
#include "game/damage/Damage_Control_Center_CS.h"

namespace Brackenfold::Oakrun {

bool Damage_Control_00_Base_CS::Get_Damage(float /*damage*/, int /*bulletType*/) {
    return false;
}

void Damage_Control_00_Base_CS::onBegin() {
    // The tank's centre: the first on this object or above it, on an active object.
    centerScript.reset();
    for (const Engine::Transform* t = &node().transform(); t; t = t->parent()) {
        if (!t->node().activeInHierarchy()) continue;
        if (auto* found = t->node().get<Damage_Control_Center_CS>()) {
            centerScript = found;
            return;
        }
    }
}

} // namespace Brackenfold::Oakrun
