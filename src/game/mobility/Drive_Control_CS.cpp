#include "game/mobility/Drive_Control_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/input/Drive_Control_Input_00_Base_CS.h"
#include "game/input/Drive_Control_Input_02_Keyboard_Pressing_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Oakrun {

namespace {
constexpr int kPlayerInput = 1;
constexpr int kAIInput = 10;
} // namespace

Drive_Control_Input_00_Base_CS* Drive_Control_CS::Input_Script() const {
    return inputScript.get();
}

void Drive_Control_CS::onBegin() {
    Initialize();
}

void Drive_Control_CS::Initialize() {
    thisTransform = node().handle();
    thisRigidbody = node().get<Engine::Body>();
    if (!thisRigidbody) {
        log().error("'Body' is not found in the '" + node().path() + "'.");
        setEnabled(false);
        return;
    }
    if (inputType != kAIInput) inputType = kPlayerInput;
    Set_Input_Script(inputType);
    if (inputScript) inputScript->Prepare(this);
    Measure_Track_Separation();
}

// The sideways distance between the two sides' drive wheels (their mean positions along the hull's right
// axis), which bounds the brake-turn support; 0 without drive wheels on both sides.
void Drive_Control_CS::Measure_Track_Separation() {
    const Engine::Transform& hull = node().transform();
    float left = 0, right = 0;
    int lefts = 0, rights = 0;
    for (const Drive_Wheel_CS* wheel : node().findAllInChildren<Drive_Wheel_CS>(true)) {
        const float side = Engine::dot(wheel->node().transform().position() - hull.position(), hull.right());
        (wheel->Is_Left ? left : right) += side;
        ++(wheel->Is_Left ? lefts : rights);
    }
    trackSeparation = lefts > 0 && rights > 0 ? right / rights - left / lefts : 0;
}

void Drive_Control_CS::Set_Input_Script(int type) {
    Engine::Component* added = nullptr;
    switch (type) {
    case kPlayerInput: added = node().add<Drive_Control_Input_02_Keyboard_Pressing_CS>(); break;
    case kAIInput:
        if (AI_Input_Class)
            added = node().add(*AI_Input_Class);
        else
            log().warning("The AI drive input is not available for the '" + node().path() + "'.");
        break;
    default: break;
    }
    inputScript = dynamic_cast<Drive_Control_Input_00_Base_CS*>(added);
}

void Drive_Control_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    if ((isSelected || inputType == kAIInput) && inputScript) inputScript->Drive_Input();
    Set_Driving_Values();
}

void Drive_Control_CS::Set_Driving_Values() {
    const float l = L_Input_Rate;
    const float r = R_Input_Rate;
    Speed_Rate = std::max(std::fabs(l), std::fabs(r));
    if (Pivot_Turn_Flag) Speed_Rate = std::min(Speed_Rate, Pivot_Turn_Rate);

    const float d = Turn_Brake_Drag;
    const float b = Turn_Brake_Rate;
    L_Brake_Drag = Engine::clamp(-d * b, 0, d);
    R_Brake_Drag = Engine::clamp(d * b, 0, d);

    // Full torque with the demand's sign, however small the demand; none without one.
    Left_Torque = std::ceil(std::fabs(l)) * (l > 0 ? 1.0f : -1.0f) * Torque;
    Right_Torque = std::ceil(std::fabs(r)) * (r >= 0 ? 1.0f : -1.0f) * Torque;
}

void Drive_Control_CS::onStep() {
    if (Game_Controller_CS::Is_Paused) return;
    if (!thisRigidbody || !thisTransform) return;
    Current_Velocity = Engine::length(thisRigidbody->velocity());
    Control_Parking_Brake();
    Anti_Spin();
    if (Use_AntiSlip) Anti_Slip();
    if (Support_Turning) Support_Brake_Turn();
}

void Drive_Control_CS::Control_Parking_Brake() {
    Engine::Body& body = *thisRigidbody;
    const float w = Engine::length(body.angularVelocity());
    if (Stop_Flag && !Parking_Brake) {
        if (Current_Velocity < Parking_Brake_Velocity && w < Parking_Brake_Angular_Velocity) {
            Parking_Brake = true;
            Restore_Parking_Brake();
        }
    } else if (Parking_Brake) {
        // Released by any drive demand, or by motion above a threshold (a blast, a slope giving way).
        if (!Stop_Flag || Current_Velocity > Parking_Brake_Velocity || w > Parking_Brake_Angular_Velocity) {
            Parking_Brake = false;
            body.setLocks(Engine::LockNone);
        }
    }
}

void Drive_Control_CS::Restore_Parking_Brake() {
    // Vertical motion, pitch and roll stay free: the hull keeps settling on its suspension.
    if (Parking_Brake && thisRigidbody)
        thisRigidbody->setLocks(Engine::LockMoveX | Engine::LockMoveZ | Engine::LockTurnY);
}

void Drive_Control_CS::Anti_Spin() {
    if (Pivot_Turn_Flag || Turn_Brake_Rate != 0) return;
    Engine::Body& body = *thisRigidbody;
    if (body.isSleeping()) return; // nothing turns; writing would only wake it
    Engine::Vec3 w = body.angularVelocity();
    w.y *= 0.9f;
    body.setAngularVelocity(w);
}

void Drive_Control_CS::Anti_Slip() {
    const Engine::Transform& hull = thisTransform->transform();
    Engine::QueryHit hit;
    if (!services().physics().castRay(hull.position(), -hull.up(), Ray_Distance, hit,
                                      Layer_Settings_CS::Bits(Layer_Settings_CS::Anti_Slipping_Layer_Mask)))
        return;
    Engine::Body& body = *thisRigidbody;
    if (body.isSleeping()) return; // at rest: there is no slip to correct
    const Engine::Vec3 v = body.velocity();
    if (Speed_Rate == 0) {
        body.setVelocity({0.9f * v.x, v.y, 0.9f * v.z});
        return;
    }
    const Engine::Vec3 forward = hull.forward();
    const float s = Engine::dot(v, forward) >= 0 ? 1.0f : -1.0f;
    const Engine::Vec3 target = forward * (s * Current_Velocity);
    const float k = Engine::clamp(Current_Velocity / Max_Speed, 0, 1);
    const float rate = AntiSlip_Max_Speed + (AntiSlip_Min_Speed - AntiSlip_Max_Speed) * k;
    body.setVelocity(Engine::moveTowards(v, target, rate * time().fixedDeltaTime()));
}

void Drive_Control_CS::Support_Brake_Turn() {
    if (Turn_Brake_Rate == 0) return;
    if (L_Input_Rate == 0 && R_Input_Rate == 0) return;
    if (!(trackSeparation > 0)) return; // no tracks to turn on
    Engine::Body& body = *thisRigidbody;
    const Engine::Transform& hull = thisTransform->transform();
    const float offset = Turn_Brake_Rate > 0 ? 16.0f : -16.0f;
    const float direction = (L_Input_Rate - R_Input_Rate) >= 0 ? -1.0f : 1.0f;
    const Engine::Vec3 force = hull.forward() * (Support_Turning_Force * direction);
    const Engine::Vec3 point = hull.position() - hull.right() * offset;

    // The push helps the turn along but never yaws the hull faster than a brake turn whose braked track
    // stands still, the driven track's speed over the track separation, taken in proportion to the brake
    // demand: so the stick keeps its range.
    const Engine::Vec3 up = hull.up();
    const Engine::Vec3 torque = Engine::cross(point - body.worldCentreOfMass(), force);
    const float gain = Engine::dot(up, body.angularVelocityChange(torque * time().fixedDeltaTime()));
    if (gain == 0) return; // the yaw is held (the parking brake)
    const float drivenSpeed = std::max(std::fabs(L_Input_Rate), std::fabs(R_Input_Rate)) * Max_Speed;
    const float limit = std::fabs(Turn_Brake_Rate) * drivenSpeed / trackSeparation;
    const float yaw = Engine::dot(body.angularVelocity(), up) * (gain > 0 ? 1.0f : -1.0f);
    if (yaw >= limit) return;
    const float share = std::min(1.0f, (limit - yaw) / std::fabs(gain));
    body.applyForceAt(force * share, point, Engine::Push::Force);
}

void Drive_Control_CS::Get_AI_CS() {
    inputType = kAIInput;
}

void Drive_Control_CS::Selected(bool selected) {
    isSelected = selected;
}

void Drive_Control_CS::MainBody_Destroyed_Linkage() {
    // Stops at once; the objects go at the end of the frame.
    if (Drive_Control_Input_00_Base_CS* strategy = inputScript.get()) {
        strategy->setEnabled(false);
        scene().destroy(*strategy);
    }
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
