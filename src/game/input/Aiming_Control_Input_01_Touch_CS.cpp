#include "game/input/Aiming_Control_Input_01_Touch_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/MathUtil.h"
#include "engine/input/InputSource.h"
#include "engine/runtime/Services.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/input/Touch_Observer_CS.h"
#include "game/weapons/Aiming_Control_CS.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Brackenfold::Oakrun {

namespace {

constexpr float kDragScale = 0.15f; // of the finger's move in pixels
constexpr float kDragRate = 4000;   // demand per unit of that move over the screen's size
constexpr float kJumpLimit = 0.01f; // of the screen's width, per 1/60 s
constexpr float kMaxRate = 2;       // the drag turns the gun at most at twice its speed
constexpr float kReferenceFrame = 1.0f / 60.0f;

// Where the sight's field of view lies between its narrowest (0.05) and its widest (1).
float Zoom_Factor(const Gun_Camera_CS& gunCamera) {
    const Engine::Camera* camera = gunCamera.Gun_Camera.get();
    const float span = gunCamera.FOV.y - gunCamera.FOV.x;
    if (!camera || !(span > 0)) return 1;
    const float k = (camera->fieldOfView - gunCamera.FOV.x) / span;
    return k < 0 ? 0.05f : 0.05f + 0.95f * std::fmin(k, 1.0f);
}

} // namespace

void Aiming_Control_Input_01_Touch_CS::Get_Input() {
    if (!aimingScript) return;
    const Gun_Camera_CS* gunCamera = Gun_Camera_CS::Instance.get();
    if (gunCamera && gunCamera->Is_On())
        Sight_Input(*gunCamera);
    else
        Button_Input();
}

void Aiming_Control_Input_01_Touch_CS::Button_Input() {
    Aiming_Control_CS& hub = *aimingScript;
    isRotating = false;
    sightDrive = false;
    pendingAim = {};
    const Engine::InputSource& keys = services().input();
    const bool left = General_Settings_CS::IsTurretLeftButtonPressing || keys.keyHeld(Engine::Key::Left);
    const bool right = General_Settings_CS::IsTurretRightButtonPressing || keys.keyHeld(Engine::Key::Right);
    const bool up = General_Settings_CS::IsCannonUpButtonPressing || keys.keyHeld(Engine::Key::Up);
    const bool down = General_Settings_CS::IsCannonDownButtonPressing || keys.keyHeld(Engine::Key::Down);
    hub.Turret_Turn_Rate = left ? -1.0f : right ? 1.0f : 0.0f;
    hub.Cannon_Turn_Rate = up ? -1.0f : down ? 1.0f : 0.0f;
}

void Aiming_Control_Input_01_Touch_CS::Sight_Input(const Gun_Camera_CS& gunCamera) {
    if (!sightDrive) {
        // Entering the sight: whatever the buttons asked for stops at once.
        sightDrive = true;
        pendingAim = {};
        aimingScript->Turret_Turn_Rate = 0;
        aimingScript->Cannon_Turn_Rate = 0;
    }
    const std::vector<Engine::Touch>& touches = Touch_Observer_CS::Scene_Free_Touches();
    if (!isRotating) {
        if (touches.size() == 1) {
            isRotating = true;
            previousPos = touches[0].position;
        }
        return;
    }
    if (touches.size() != 1) {
        isRotating = false; // the finger lifted, or a second came: no aiming
        return;
    }

    const Engine::Vec2 screen = services().screenSize();
    if (!(screen.x > 0 && screen.y > 0)) return;
    const Engine::Vec2 p = touches[0].position;
    const float dx = (p.x - previousPos.x) * kDragScale;
    const float dy = (p.y - previousPos.y) * kDragScale;
    const float frameScale = Engine::clamp(time().unscaledDeltaTime() / kReferenceFrame, 1.0f, 2.0f);
    if (std::sqrt(dx * dx + dy * dy) > screen.x * kJumpLimit * frameScale) {
        isRotating = false; // a jump: another finger took the first one's place
        return;
    }
    previousPos = p;

    const float zoom = Zoom_Factor(gunCamera);
    const Engine::Vec2 demand{dx / screen.x * kDragRate, dy / screen.y * -kDragRate};
    pendingAim += demand * (zoom * kReferenceFrame);
    const float cap = kMaxRate * zoom * std::max(time().deltaTime(), time().fixedDeltaTime());
    pendingAim.x = Engine::clamp(pendingAim.x, -cap, cap);
    pendingAim.y = Engine::clamp(pendingAim.y, -cap, cap);
}

void Aiming_Control_Input_01_Touch_CS::onStep() {
    if (Game_Controller_CS::Is_Paused || !sightDrive) return;
    Aiming_Control_CS* hub = aimingScript.get();
    if (!hub) return;
    const Gun_Camera_CS* gunCamera = Gun_Camera_CS::Instance.get();
    if (!gunCamera || !gunCamera->Is_On()) { // the sight went off since the last frame
        Stop_Sight_Drive();
        return;
    }
    const float h = time().fixedDeltaTime();
    // This step's share of the measured turn: all of it, or rate 2's worth with the rest for the next step.
    auto take = [h](float& pending) {
        if (std::fabs(pending) <= kMaxRate * h) {
            const float rate = pending / h;
            pending = 0;
            return rate;
        }
        const float rate = pending > 0 ? kMaxRate : -kMaxRate;
        pending -= rate * h;
        return rate;
    };
    hub->Turret_Turn_Rate = take(pendingAim.x);
    hub->Cannon_Turn_Rate = take(pendingAim.y);
}

void Aiming_Control_Input_01_Touch_CS::Stop_Sight_Drive() {
    isRotating = false;
    sightDrive = false;
    pendingAim = {};
    if (Aiming_Control_CS* hub = aimingScript.get()) {
        hub->Turret_Turn_Rate = 0;
        hub->Cannon_Turn_Rate = 0;
    }
}

void Aiming_Control_Input_01_Touch_CS::Selected(bool isSelected) {
    if (!isSelected) Stop_Sight_Drive();
}

} // namespace Brackenfold::Oakrun
