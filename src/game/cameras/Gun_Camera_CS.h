#pragma once

#include "engine/audio/SoundListener.h"
#include "engine/core/Vec.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiElements.h"

namespace Brackenfold::Oakrun {

class Gun_Camera_Input_CS;

// The gun-sight view of a battle scene: a camera rigidly fixed to the gun marker of the selected tank (it
// turns with the gun, with no smoothing of its own) and a pinch zoom between FOV.x (narrowest) and FOV.y
// (widest) degrees. Only the camera manager switches it on and off. While it is on it is the main camera,
// its listener is the one heard, the sight image is shown, the light falls from the sight's side and the
// turret and cannon buttons are hidden (their hold flags cleared, so a held button does not turn the gun
// after the sight is left); the aiming input, the drives and the reticle ask it whether it is on.
//
// It follows the marker every physics step, also while it is off, so switching on shows the right view at
// once, and again late in every frame, so the drawn sight shows exactly where the gun points after the
// frame's last step. A new tank brings the widest view back at once.
class Gun_Camera_CS : public Engine::Component {
    OAKRUN_COMPONENT(Gun_Camera_CS, Engine::Component)
public:
    Engine::Handle<Engine::Camera> Gun_Camera;        // enabled exactly while the gun camera is on
    Engine::Vec2 FOV{5, 60};                          // narrowest, widest field of view (degrees)
    Engine::Handle<Engine::Node> cannonButtonsObject; // the turret and cannon buttons
    Engine::Handle<Engine::UiImage> enableImage;      // the sight image, shown only while on
    float Zoom_Input = 0; // this frame's relative zoom, written by the pinch input; positive widens

    static inline Engine::Handle<Gun_Camera_CS> Instance;

    // The gun-camera marker of the newly selected tank.
    void Set_Target(Engine::Transform* targetTransform);
    // Called by the camera manager only.
    void Switch_Gun_Camera(bool isEnabled);

    Engine::Transform* Target() const;
    bool Is_On() const;
    float Target_FOV() const { return targetFOV; }
    float Current_FOV() const { return currentFOV; }

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;
    void onLateFrame() override;
    void onStep() override;

    static void describe(Engine::ClassBuilder<Gun_Camera_CS>& c) {
        c.field("Gun_Camera", &Gun_Camera_CS::Gun_Camera);
        c.field("FOV", &Gun_Camera_CS::FOV);
        c.field("cannonButtonsObject", &Gun_Camera_CS::cannonButtonsObject);
        c.field("enableImage", &Gun_Camera_CS::enableImage);
        c.field("Zoom_Input", &Gun_Camera_CS::Zoom_Input);
    }

private:
    void Follow_Target();
    void Set_FOV(float fov);

    Engine::Handle<Engine::SoundListener> thisAudioListener;
    Engine::Handle<Engine::Node> targetTransform;
    float targetFOV = 60;
    float currentFOV = 60;
    Engine::Handle<Gun_Camera_Input_CS> inputScript;
    float currentZoomVelocity = 0;
};

} // namespace Brackenfold::Oakrun
