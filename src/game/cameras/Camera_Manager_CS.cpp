#include "game/cameras/Camera_Manager_CS.h"

#include "engine/core/Log.h"
#include "game/cameras/Camera_Pivot_CS.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/cameras/RC_Camera_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"

namespace Brackenfold::Oakrun {

void Camera_Manager_CS::onCreate() {
    Instance = this;
}

void Camera_Manager_CS::onBegin() {
    if (!tpvPivotScript) log().error("'tpvPivotScript' is not assigned in the 'Camera_Manager_CS'.");
    if (!fpvPivotScript) log().error("'fpvPivotScript' is not assigned in the 'Camera_Manager_CS'.");
    if (Camera_Pivot_CS* fpv = fpvPivotScript.get()) fpv->Switch_Camera(false, false);
    if (Camera_Pivot_CS* tpv = tpvPivotScript.get()) tpv->Switch_Camera(true, false);
    Show_RC_Button();
    Show_Camera_Point_Button(!gunCameraFlag && !rcCameraFlag);
}

void Camera_Manager_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return; // requests wait for the end of the pause
    if (General_Settings_CS::IsGunCameraButtonPressing) {
        General_Settings_CS::IsGunCameraButtonPressing = false;
        Switch_Gun_Camera();
    }
    if (General_Settings_CS::IsRCButtonPressing) {
        General_Settings_CS::IsRCButtonPressing = false;
        Switch_RC_Camera();
    }
    // The camera-point request waits while the gun camera or RC mode is on.
    if (gunCameraFlag || rcCameraFlag) return;
    if (General_Settings_CS::IsCameraPointButtonPressing) {
        General_Settings_CS::IsCameraPointButtonPressing = false;
        Switch_Camera_Point();
    }
}

Camera_Pivot_CS* Camera_Manager_CS::Current_Pivot() const {
    return fpvCameraFlag ? fpvPivotScript.get() : tpvPivotScript.get();
}

void Camera_Manager_CS::Show_RC_Button() {
    if (Engine::Node* button = rcCameraButtonObject.get())
        button->setActive(!gunCameraFlag && rcCameraScript);
}

void Camera_Manager_CS::Show_Camera_Point_Button(bool shown) {
    if (Engine::Node* button = cameraPointButtonObject.get()) button->setActive(shown);
}

void Camera_Manager_CS::Switch_Gun_Camera() {
    Gun_Camera_CS* gun = gunCameraScript.get();
    if (!gun && !gunCameraFlag) return; // no gun camera to turn on
    gunCameraFlag = !gunCameraFlag;
    if (gun) gun->Switch_Gun_Camera(gunCameraFlag);
    if (rcCameraFlag) {
        // The RC camera goes off under the gun sight and comes back after it; RC mode itself stays.
        if (RC_Camera_CS* rc = rcCameraScript.get()) rc->Switch_RC_Camera();
    } else {
        if (Camera_Pivot_CS* pivot = Current_Pivot()) pivot->Switch_Camera(!gunCameraFlag, false);
        Show_Camera_Point_Button(!gunCameraFlag);
    }
    Show_RC_Button();
}

void Camera_Manager_CS::Switch_RC_Camera() {
    if (gunCameraFlag) return; // its button is hidden then anyway
    RC_Camera_CS* rc = rcCameraScript.get();
    if (!rc && !rcCameraFlag) return; // no RC camera to turn on
    rcCameraFlag = !rcCameraFlag;
    if (rc) rc->Switch_RC_Camera();
    // The orbit camera goes off for RC mode and comes back with its view reset.
    if (Camera_Pivot_CS* pivot = Current_Pivot()) pivot->Switch_Camera(!rcCameraFlag, true);
    Show_Camera_Point_Button(!rcCameraFlag);
}

void Camera_Manager_CS::Switch_Camera_Point() {
    Camera_Pivot_CS* fpv = fpvPivotScript.get();
    Camera_Pivot_CS* tpv = tpvPivotScript.get();
    if (!fpv || !tpv) return; // without both pivots the switch would leave no live camera
    fpvCameraFlag = !fpvCameraFlag;
    fpv->Switch_Camera(fpvCameraFlag, true);
    tpv->Switch_Camera(!fpvCameraFlag, true);
}

void Camera_Manager_CS::Set_Camera_Points(Engine::Transform* tpvPivotTransform,
                                          Engine::Transform* fpvPivotTransform,
                                          Engine::Transform* gunCameraPointTransform) {
    if (Camera_Pivot_CS* tpv = tpvPivotScript.get()) tpv->Set_Target(tpvPivotTransform);
    if (Camera_Pivot_CS* fpv = fpvPivotScript.get()) fpv->Set_Target(fpvPivotTransform);
    if (RC_Camera_CS* rc = rcCameraScript.get()) rc->Set_Target(tpvPivotTransform);
    if (Gun_Camera_CS* gun = gunCameraScript.get()) gun->Set_Target(gunCameraPointTransform);
    // A new tank always leaves the gun sight for the orbit or RC view.
    if (gunCameraFlag) Switch_Gun_Camera();
}

} // namespace Brackenfold::Oakrun
