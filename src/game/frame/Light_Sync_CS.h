#pragma once

#include "engine/render/Light.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

// On the scene's sun. Its horizontal direction follows the object that the live camera announces (plus an
// offset), so the light always falls from the same side of the view, and its intensity moves smoothly
// (2 units per second of scaled time) towards a target that dimming volumes and scene events set.
class Light_Sync_CS : public Engine::Component {
    OAKRUN_COMPONENT(Light_Sync_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> thisTransform;        // the light object, taken before the first frame
    Engine::Handle<Engine::Node> cameraPivotTransform; // whose horizontal angle the light follows
    float offsetAngle = 0;                             // degrees, added to that angle
    Engine::Handle<Engine::Light> thisLight;           // taken before the first frame
    float initialIntensity = 1;                        // full brightness: the light's own intensity at start
    float targetIntensity = 1;                         // the brightness being approached

    static inline Engine::Handle<Light_Sync_CS> Instance;

    // Makes the light follow this object's horizontal angle plus `offsetAngle` degrees. Called by a camera
    // when it becomes live (an orbit pivot with -90, the gun and remote cameras with 0).
    void Get_Camera_Pivot(Engine::Transform& cameraPivotTransform, float offsetAngle);
    // Target brightness := full brightness × `intensityRate`. For scene events.
    void Change_Lighting(float intensityRate);

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Light_Sync_CS>& c) {
        c.field("thisTransform", &Light_Sync_CS::thisTransform);
        c.field("cameraPivotTransform", &Light_Sync_CS::cameraPivotTransform);
        c.field("offsetAngle", &Light_Sync_CS::offsetAngle);
        c.field("thisLight", &Light_Sync_CS::thisLight);
        c.field("initialIntensity", &Light_Sync_CS::initialIntensity);
        c.field("targetIntensity", &Light_Sync_CS::targetIntensity);
        c.receive<&Light_Sync_CS::Change_Lighting>("Change_Lighting");
    }
};

} // namespace Brackenfold::Oakrun
