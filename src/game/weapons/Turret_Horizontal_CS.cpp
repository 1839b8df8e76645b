#include "game/weapons/Turret_Horizontal_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Weapon_Drive.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Oakrun {

using Weapon_Drive::Ramp_Step;

void Turret_Horizontal_CS::onBegin() {
    thisTransform = node().handle();
    parentTransform = Engine::nodeOf(node().transform().parent());
    aimingScript = node().findInParents<Aiming_Control_CS>();
    if (!aimingScript) {
        log().error("'Aiming_Control_CS' is not found above '" + node().path() +
                    "'; the turret cannot turn.");
        setEnabled(false);
        return;
    }
    currentLocalAngles = node().transform().localEulerAngles();
    angleY = currentLocalAngles.y;
    maxRight = angleY + maxRight;
    maxLeft = angleY - maxLeft;
}

void Turret_Horizontal_CS::onStep() {
    if (Game_Controller_CS::Is_Paused) return;
    if (!thisTransform || !aimingScript) return;
    if (isAI)
        Auto_Turn();
    else
        Manual_Turn();
}

void Turret_Horizontal_CS::Manual_Turn() {
    const float h = time().fixedDeltaTime();
    const float demand = aimingScript->Turret_Turn_Rate;
    if (Weapon_Drive::Gun_Sight_On())
        Turn_Rate = demand;
    else
        Turn_Rate = Engine::moveTowards(Turn_Rate, demand,
                                        Ramp_Step(h, demand == 0 ? decelerationTime : accelerationTime));
    angleY += speed * Turn_Rate * h;
    if (limitAngle) angleY = Engine::clamp(angleY, maxLeft, maxRight);
    Write_Rotation();
}

// The angle still to turn, positive to the right: towards the hub's target while tracking, else back to
// rest (local yaw 0), which ends the turning once it is within 0.01 degree.
float Turret_Horizontal_CS::Remaining_Angle() {
    const Engine::Node* target = isTracking ? aimingScript->Target_Transform.get() : nullptr;
    const Engine::Node* parent = parentTransform.get();
    if (target && parent) {
        const Engine::Vec3 p = parent->transform().inverseTransformPoint(target->transform().position());
        float yaw = Engine::angleBetween(Engine::Vec2{0, 1}, Engine::Vec2{p.x, p.z});
        if (p.x < 0) yaw = -yaw;
        if (!limitAngle) return Engine::deltaAngle(0.0f, yaw - angleY);
        // With limits the target's yaw is taken in the turn that lies around the middle of the traverse, and
        // the difference is not wrapped: the turret goes the long way round rather than through the
        // forbidden sector, also when the traverse is not centred on yaw 0 (a rear-facing turret).
        const float middle = (maxLeft + maxRight) * 0.5f;
        return middle + Engine::deltaAngle(0.0f, yaw - middle) - angleY;
    }
    const float e = Engine::deltaAngle(angleY, 0.0f);
    if (std::fabs(e) < 0.01f) isTurning = false;
    return e;
}

void Turret_Horizontal_CS::Auto_Turn() {
    if (!isTurning) return;
    const float h = time().fixedDeltaTime();
    const float e = Remaining_Angle();
    const float braking = decelerationTime * std::fabs(speed * previousTurnRate);
    const float reach = speed * h + braking;
    const float goal = reach > 0 ? Engine::sign(e) * Engine::clamp(std::fabs(e) / reach, 0, 1) : 0;
    Turn_Rate = Engine::moveTowards(
        Turn_Rate, goal, Ramp_Step(h, std::fabs(e) > braking ? accelerationTime : decelerationTime));
    previousTurnRate = Turn_Rate;
    angleY += speed * Turn_Rate * h;
    if (limitAngle) {
        angleY = Engine::clamp(angleY, maxLeft, maxRight);
        if (angleY <= maxLeft || angleY >= maxRight) Turn_Rate = 0;
    }
    Write_Rotation();
    Is_Ready = std::fabs(e) <= 5;
}

void Turret_Horizontal_CS::Write_Rotation() {
    currentLocalAngles.y = angleY;
    thisTransform->transform().setLocalEulerAngles(currentLocalAngles);
}

void Turret_Horizontal_CS::Start_Tracking() {
    isTurning = true;
    isTracking = true;
}

void Turret_Horizontal_CS::Stop_Tracking() {
    isTracking = false;
}

void Turret_Horizontal_CS::Get_AI_CS() {
    isAI = true;
}

void Turret_Horizontal_CS::Turret_Destroyed_Linkage() {
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
