#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/cameras/Camera_Pivot_CS.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/cameras/RC_Camera_CS.h"

namespace Brackenfold::Oakrun {

// One per battle scene: decides which of the four cameras is live, in answer to the gun-camera, RC and
// camera-point buttons, and points all of them at the tank the player controls. The gun camera wins over
// the others, RC over the two orbit pivots; the scene starts on the third-person (TPV) pivot.
//
//   gun   rc    fpv   live camera   RC button   camera-point button
//   off   off   off   TPV pivot     shown       shown
//   off   off   on    FPV pivot     shown       shown
//   off   on    any   RC camera     shown       hidden
//   on    any   any   gun camera    hidden      hidden
//
// A scene without a gun camera or an RC camera still has their requests consumed; a switch that would
// turn on a camera the scene does not have is not taken, and the RC button stays hidden.
class Camera_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Manager_CS, Engine::Component)
public:
    Engine::Handle<Camera_Pivot_CS> tpvPivotScript;
    Engine::Handle<Camera_Pivot_CS> fpvPivotScript;
    Engine::Handle<RC_Camera_CS> rcCameraScript;
    Engine::Handle<Gun_Camera_CS> gunCameraScript;
    Engine::Handle<Engine::Node> rcCameraButtonObject;
    Engine::Handle<Engine::Node> cameraPointButtonObject;
    bool gunCameraFlag = false;
    bool rcCameraFlag = false; // RC mode (the RC camera is live unless the gun camera is on)
    bool fpvCameraFlag = false;

    static inline Engine::Handle<Camera_Manager_CS> Instance;

    // The marker points of the newly selected tank. Leaves the gun-sight view if it is on.
    void Set_Camera_Points(Engine::Transform* tpvPivotTransform, Engine::Transform* fpvPivotTransform,
                           Engine::Transform* gunCameraPointTransform);

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Camera_Manager_CS>& c) {
        c.field("tpvPivotScript", &Camera_Manager_CS::tpvPivotScript);
        c.field("fpvPivotScript", &Camera_Manager_CS::fpvPivotScript);
        c.field("rcCameraScript", &Camera_Manager_CS::rcCameraScript);
        c.field("gunCameraScript", &Camera_Manager_CS::gunCameraScript);
        c.field("rcCameraButtonObject", &Camera_Manager_CS::rcCameraButtonObject);
        c.field("cameraPointButtonObject", &Camera_Manager_CS::cameraPointButtonObject);
        c.field("gunCameraFlag", &Camera_Manager_CS::gunCameraFlag);
        c.field("rcCameraFlag", &Camera_Manager_CS::rcCameraFlag);
        c.field("fpvCameraFlag", &Camera_Manager_CS::fpvCameraFlag);
    }

private:
    void Switch_Gun_Camera();
    void Switch_RC_Camera();
    void Switch_Camera_Point();
    Camera_Pivot_CS* Current_Pivot() const;
    void Show_RC_Button();
    void Show_Camera_Point_Button(bool shown);
};

} // namespace Brackenfold::Oakrun
