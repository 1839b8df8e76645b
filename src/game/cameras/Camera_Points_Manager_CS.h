#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

// In a tank's object tree: the three marker points where the cameras sit on this tank. When the tank
// becomes the selected one ("Selected" with true) it hands them to the scene's camera manager.
class Camera_Points_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Points_Manager_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> tpvPivotTransform; // also the point the RC camera watches
    Engine::Handle<Engine::Node> fpvPivotTransform;
    Engine::Handle<Engine::Node> gunCameraPointTransform;

    // Receiver of "Selected".
    void Selected(bool isSelected);

    static void describe(Engine::ClassBuilder<Camera_Points_Manager_CS>& c) {
        c.field("tpvPivotTransform", &Camera_Points_Manager_CS::tpvPivotTransform);
        c.field("fpvPivotTransform", &Camera_Points_Manager_CS::fpvPivotTransform);
        c.field("gunCameraPointTransform", &Camera_Points_Manager_CS::gunCameraPointTransform);
        c.receive<&Camera_Points_Manager_CS::Selected>("Selected");
    }
};

} // namespace Brackenfold::Oakrun
