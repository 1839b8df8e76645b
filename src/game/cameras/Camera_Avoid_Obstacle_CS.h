#pragma once

#include "engine/core/Vec.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

// On an orbit camera (a child of its pivot, on the pivot's local +X axis). Every physics step while the
// camera is live, a sphere of radius 0.5 is swept from the pivot towards the camera over the camera's scene
// distance against walls and level objects only; on a hit the camera is pulled in to the hit distance (never
// closer than 2), and once the view is free it moves back out to its scene distance. It moves at most 30
// units per second either way.
class Camera_Avoid_Obstacle_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Avoid_Obstacle_CS, Engine::Component)
public:
    float Current_Distance() const { return currentDist; }
    float Target_Distance() const { return targetDist; }
    bool Is_Avoiding() const { return isAvoiding; }

    void onBegin() override;
    void onStep() override;

private:
    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::Node> pivotTransform;
    Engine::Handle<Engine::Camera> thisCamera;
    Engine::Vec3 currentLocalPos{};
    float currentDist = 0;
    float targetDist = 0;
    bool isAvoiding = false;
    float initialDist = 0;
};

} // namespace Brackenfold::Oakrun
