#include "game/damage/Damage_Control_00_Base_CS.h"

#include "engine/data/AssetLibrary.h"
#include "engine/runtime/Services.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

bool Damage_Control_00_Base_CS::Get_Damage(float /*damage*/, int /*bulletType*/) {
    return false;
}

void Damage_Control_00_Base_CS::onBegin() {
    // The centre is found by its registered class, so that this base does not depend on it.
    centerScript.reset();
    const Engine::ClassInfo* center = services().assets().classes().find(Center_Class_Name);
    if (!center) return;
    for (const Engine::Transform* t = &node().transform(); t; t = t->parent()) {
        if (!t->node().activeInHierarchy()) continue;
        if (Engine::Component* found = t->node().get(*center)) {
            centerScript.assign(found);
            return;
        }
    }
}

} // namespace Brackenfold::Oakrun
