#pragma once

#include "engine/physics/ContactListener.h"
#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// An invisible dimming volume of the level: while a tank's extra collider (layer 14) is inside, the scene
// light (Light_Sync_CS) aims at `lightRate` of its full brightness; when such a collider leaves, at full
// brightness again. The dimming is for the whole scene, not per tank.
class Light_Sync_Trigger_CS : public Engine::Component, public Engine::ContactListener {
    OAKRUN_COMPONENT(Light_Sync_Trigger_CS, Engine::Component)
public:
    float lightRate = 0.5f; // share of full brightness inside the volume

    void onBegin() override;
    void onTriggerEntered(Engine::Collider& other) override;
    void onTriggerLeft(Engine::Collider& other) override;

    static void describe(Engine::ClassBuilder<Light_Sync_Trigger_CS>& c) {
        c.field("lightRate", &Light_Sync_Trigger_CS::lightRate);
    }
};

} // namespace Brackenfold::Oakrun
