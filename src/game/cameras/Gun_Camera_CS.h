#pragma once

#include "engine/core/Vec.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

// The gun-sight camera of a battle scene, as far as the camera manager and the pinch input use it: the
// marker it sits on, its on/off switch and its zoom demand. Its view (following the gun marker, the zoom,
// the sight image and the hidden turret buttons) comes with the gun sight; until then no scene places it.
class Gun_Camera_CS : public Engine::Component {
    OAKRUN_COMPONENT(Gun_Camera_CS, Engine::Component)
public:
    Engine::Handle<Engine::Camera> Gun_Camera; // enabled exactly while the gun camera is on
    Engine::Vec2 FOV{5, 60};                   // narrowest, widest field of view (degrees)
    float Zoom_Input = 0;                      // written by the pinch input; positive widens

    static inline Engine::Handle<Gun_Camera_CS> Instance;

    // The gun-camera marker of the newly selected tank.
    void Set_Target(Engine::Transform* targetTransform);
    // Called by the camera manager only.
    void Switch_Gun_Camera(bool isEnabled);

    Engine::Transform* Target() const;

    void onCreate() override;

private:
    Engine::Handle<Engine::Node> targetTransform;
};

} // namespace Brackenfold::Oakrun
