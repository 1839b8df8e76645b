#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Camera_Zoom_Input_CS;

// On an orbit pivot: narrows or widens its camera's field of view by the user's pinch, every frame while
// the camera is live. The zoom is multiplicative and held between minFOV and maxFOV; the camera follows the
// target field of view smoothly.
class Camera_Zoom_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Zoom_CS, Engine::Component)
public:
    Engine::Handle<Engine::Camera> thisCamera;
    float minFOV = 5;
    float maxFOV = 60;
    float Zoom_Input = 0; // written by the pinch input; positive widens, negative narrows

    // Back to 60 degrees at once.
    void Reset();

    float Target_FOV() const { return targetFOV; }
    float Current_FOV() const { return currentFOV; }

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Camera_Zoom_CS>& c) {
        using R = Engine::FieldRange;
        c.field("thisCamera", &Camera_Zoom_CS::thisCamera);
        c.field("minFOV", &Camera_Zoom_CS::minFOV, R::above(0).under(180));
        c.field("maxFOV", &Camera_Zoom_CS::maxFOV, R::above(0).under(180));
        c.field("Zoom_Input", &Camera_Zoom_CS::Zoom_Input);
    }

private:
    float targetFOV = 60;
    float currentFOV = 60;
    Engine::Handle<Camera_Zoom_Input_CS> inputScript;
    float currentFOVVelocity = 0;
};

} // namespace Brackenfold::Oakrun
