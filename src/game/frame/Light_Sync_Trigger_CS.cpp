/*
 * Turns the object's colliders into an unseen trigger and translates entering and leaving into
 * target changes on the scene light. Only the target is set here; Light_Sync_CS moves towards it
 * each frame, so going from 1 to 0.5 takes a quarter of a second.
 */
#include "game/frame/Light_Sync_Trigger_CS.h"

#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Light_Sync_CS.h"

#include <vector>

namespace Brackenfold::Oakrun {

void Light_Sync_Trigger_CS::onBegin() {
    // The collision table lets layer 14 meet only itself among layers 0 to 22.
    node().setLayer(Layer_Settings_CS::Extra_Collider_Layer);
    std::vector<Engine::Collider*> colliders;
    node().getAll(colliders);
    for (Engine::Collider* c : colliders)
        c->setTrigger(true);
    if (Engine::Drawable* renderer = node().get<Engine::Drawable>()) renderer->setEnabled(false);
}

void Light_Sync_Trigger_CS::onTriggerEntered(Engine::Collider& other) {
    if (other.node().layer() != Layer_Settings_CS::Extra_Collider_Layer) return;
    if (Light_Sync_CS* light = Light_Sync_CS::Instance.get()) light->Change_Lighting(lightRate);
}

void Light_Sync_Trigger_CS::onTriggerLeft(Engine::Collider& other) {
    if (other.node().layer() != Layer_Settings_CS::Extra_Collider_Layer) return;
    if (Light_Sync_CS* light = Light_Sync_CS::Instance.get()) light->Change_Lighting(1.0f);
}

} // namespace Brackenfold::Oakrun
