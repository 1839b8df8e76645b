#pragma once

#include "engine/core/Vec.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

class Camera_Rotation_Input_CS;

// On an orbit pivot: turns the pivot by the user's drag, every physics step while the pivot's camera is
// live. The rig: the camera is a child of the pivot on the pivot's local +X axis, facing back at it; the
// pivot's Euler y is the horizontal orbit angle and its Euler z the elevation (x stays 0).
//
// Third person (TPV): the pivot keeps its world direction while the tank turns under it; the elevation is
// held between -10 (slightly from below) and 90 (straight down). First person (FPV): the pivot turns with
// the tank's marker, like a head looking around (elevation within +-60), slower the narrower the field of
// view, and levels itself back to the horizon a second after the last vertical drag.
class Camera_Rotation_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Rotation_CS, Engine::Component)
public:
    bool forFPV = false;
    Engine::Handle<Engine::Camera> targetCamera;
    // This frame's drag, written by the drag input every frame; the view turns by it once, in the first
    // physics step after it was written.
    float Horizontal_Input = 0;
    float Vertical_Input = 0;

    // The marker of the selected tank. TPV: behind the tank (its yaw + 90) at 10 degrees elevation. FPV:
    // straight ahead along the marker.
    void Reset(Engine::Transform* targetTransform);

    const Engine::Vec3& Target_Angles() const { return targetAngles; }
    const Engine::Vec3& Current_Angles() const { return currentAngles; }

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;
    void onStep() override;

    static void describe(Engine::ClassBuilder<Camera_Rotation_CS>& c) {
        c.field("forFPV", &Camera_Rotation_CS::forFPV);
        c.field("targetCamera", &Camera_Rotation_CS::targetCamera);
        c.field("Horizontal_Input", &Camera_Rotation_CS::Horizontal_Input);
        c.field("Vertical_Input", &Camera_Rotation_CS::Vertical_Input);
    }

private:
    void Find_Input();
    bool Camera_Live() const;
    float Smooth_Angle(float current, float target, float& velocity, float h) const;
    void TPV_Step(const Engine::Vec2& drag, float h);
    void FPV_Step(Engine::Transform& target, const Engine::Vec2& drag, float h);
    void Drop_Drag();

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::Node> targetTransform;
    Engine::Vec3 targetAngles{};
    Engine::Vec3 currentAngles{};
    Engine::Vec3 rotationVelocity{};
    Engine::Handle<Camera_Rotation_Input_CS> inputScript;
    float noInputCount = 0;     // seconds since the last vertical drag (FPV), at most 1
    Engine::Vec2 pendingDrag{}; // drags of frames that no physics step has turned by yet
    bool inputTaken = false;    // a step has turned by the demands as they stand
};

} // namespace Brackenfold::Oakrun
