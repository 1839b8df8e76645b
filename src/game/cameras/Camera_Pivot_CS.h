#pragma once

#include "engine/audio/SoundListener.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/cameras/Camera_Rotation_CS.h"
#include "game/cameras/Camera_Zoom_CS.h"

namespace Brackenfold::Oakrun {

// An orbit pivot (third or first person). Its camera hangs below it as a child; every physics step the
// pivot moves onto the marker point of the selected tank (position only: the rotation component turns it).
// Switching the pivot on or off switches its camera and the camera's sound listener together, and moves
// the "MainCamera" tag with them.
class Camera_Pivot_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Pivot_CS, Engine::Component)
public:
    Engine::Handle<Engine::Camera> Target_Camera;
    Engine::Handle<Camera_Rotation_CS> rotationScript;
    Engine::Handle<Camera_Zoom_CS> zoomScript;

    // Follows this marker from now on: moves onto it at once and resets the rotation and the zoom.
    void Set_Target(Engine::Transform* targetTransform);
    void Switch_Camera(bool isEnabled, bool resetFlag);

    // The marker followed, or nullptr (none yet, or it was destroyed).
    Engine::Transform* Target() const;

    void onCreate() override;
    void onBegin() override;
    void onStep() override;

    static void describe(Engine::ClassBuilder<Camera_Pivot_CS>& c) {
        c.field("Target_Camera", &Camera_Pivot_CS::Target_Camera);
        c.field("rotationScript", &Camera_Pivot_CS::rotationScript);
        c.field("zoomScript", &Camera_Pivot_CS::zoomScript);
    }

private:
    Engine::SoundListener* Listener();
    void Reset_View();

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::SoundListener> targetAudioListener;
    Engine::Handle<Engine::Node> targetTransform;
};

} // namespace Brackenfold::Oakrun
