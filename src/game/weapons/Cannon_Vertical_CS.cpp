/*
 * Drives one cannon's pitch in physics steps. Set-up turns the limits into absolute angles and
 * takes the shell speed from a generator; each step then goes to Manual_Turn or Auto_Turn, which
 * set Turn_Rate, move angleX within the limits and write it to the node. Auto_Turn gets its wanted
 * angle from Auto_Elevation_Angle while it has a target and otherwise heads back to pitch 0.
 */
#include "game/weapons/Cannon_Vertical_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Weapon_Drive.h"

#include <cmath>

namespace Brackenfold::Oakrun {

using Weapon_Drive::Ramp_Step;

void Cannon_Vertical_CS::onBegin() {
    thisTransform = node().handle();
    turretBaseTransform = Engine::nodeOf(node().transform().parent());
    aimingScript = node().findInParents<Aiming_Control_CS>();
    if (!aimingScript) {
        log().error("'Aiming_Control_CS' is not found above '" + node().path() +
                    "'; the cannon cannot turn.");
        setEnabled(false);
        return;
    }
    currentLocalAngles = node().transform().localEulerAngles();
    angleX = currentLocalAngles.x;
    // Positive pitch lowers the muzzle, so the elevation limit is the smaller number: from pitch
    // 0, settings of 13 and 5 become -13 and 5. The conversion must run only once.
    maxElevation = angleX - maxElevation;
    maxDepression = angleX + maxDepression;
    if (const Bullet_Generator_CS* generator = node().findInChildren<Bullet_Generator_CS>())
        bulletVelocity = generator->Initial_Velocity;
    else
        log().warning("'Bullet_Generator_CS' is not found in '" + node().path() +
                      "'; the automatic elevation aims at 45 degrees.");
}

void Cannon_Vertical_CS::onStep() {
    if (Game_Controller_CS::Is_Paused) return;
    if (!thisTransform || !aimingScript) return;
    if (isAI)
        Auto_Turn();
    else
        Manual_Turn();
}

void Cannon_Vertical_CS::Manual_Turn() {
    const float h = time().fixedDeltaTime();
    const float demand = aimingScript->Cannon_Turn_Rate;
    // With the gun sight on, the rate takes the demand at once, without a ramp. Otherwise
    // decelerationTime applies only to a demand of exactly 0; a demand that is merely smaller
    // still ramps with accelerationTime.
    if (Weapon_Drive::Gun_Sight_On())
        Turn_Rate = demand;
    else
        Turn_Rate = Engine::moveTowards(Turn_Rate, demand,
                                        Ramp_Step(h, demand == 0 ? decelerationTime : accelerationTime));
    angleX = Engine::clamp(angleX + speed * Turn_Rate * h, maxElevation, maxDepression);
    Write_Rotation();
}

void Cannon_Vertical_CS::Auto_Turn() {
    if (!isTurning) return;
    const float h = time().fixedDeltaTime();
    // The error is positive when the muzzle must rise.
    float e;
    const Engine::Node* target = isTracking ? aimingScript->Target_Transform.get() : nullptr;
    if (target) {
        const float gravity = services().physics().gravity().y;
        // The present elevation is -angleX, so subtracting it means adding angleX: a wanted 10
        // degrees at pitch -4 leaves an error of 6. deltaAngle wraps the pitch first, so 356
        // counts as -4.
        e = Auto_Elevation_Angle(target->transform().position(), gravity) + Engine::deltaAngle(0.0f, angleX);
    } else {
        const float d = Engine::deltaAngle(angleX, 0.0f);
        e = -d;
        // Ends the automatic turning once the cannon is back at pitch 0; this last step still runs
        // to its end.
        if (std::fabs(d) < 0.01f) isTurning = false;
    }
    // The braking distance in degrees at the last rate. With speed 20, rate 1 and decelerationTime
    // 0.1 it is 2; a step of 0.02 s makes reach 2.4, so an error of 6 asks for full rate and one
    // of 1.2 for half. The goal's sign is reversed because raising the muzzle lowers the pitch. A
    // reach of 0 would divide by zero, hence the test.
    const float braking = decelerationTime * std::fabs(speed * previousTurnRate);
    const float reach = speed * h + braking;
    const float goal = reach > 0 ? -Engine::sign(e) * Engine::clamp(std::fabs(e) / reach, 0, 1) : 0;
    Turn_Rate = Engine::moveTowards(
        Turn_Rate, goal, Ramp_Step(h, std::fabs(e) > braking ? accelerationTime : decelerationTime));
    angleX = Engine::clamp(angleX + speed * Turn_Rate * h, maxElevation, maxDepression);
    previousTurnRate = Turn_Rate;
    Write_Rotation();
    Is_Ready = std::fabs(e) <= 5;
}

float Cannon_Vertical_CS::Auto_Elevation_Angle(const Engine::Vec3& targetPosition, float gravity) const {
    const Engine::Vec3 here = node().transform().position();
    const float x = std::hypot(targetPosition.x - here.x, targetPosition.z - here.z);
    const float y = targetPosition.y - here.y;
    const float v = bulletVelocity;

    // The shell's height at distance x for a launch slope t is y = x t + a (1 + t^2), with a = g x^2 / 2v^2;
    // its two roots are the low and the high arc.
    float firingAngle = 45;
    // Dividing the height equation by a gives t^2 + k t + (a - y) / a = 0. Under downward gravity
    // a and k are negative, so the smaller root is the low arc. For x = 100, y = 0, v = 100 and
    // gravity -10, a is -5, k is -20 and D is 99: the slopes are about 0.05 and 19.95, or 2.9 and
    // 87.1 degrees.
    const float a = x * x * gravity / (2 * v * v);
    if (std::isfinite(a) && a != 0) {
        const float k = x / a;
        const float D = k * k / 4 - (a - y) / a;
        if (D >= 0) { // negative (out of reach) or NaN: 45 degrees
            const float slope = -k / 2 + (upperCourse ? std::sqrt(D) : -std::sqrt(D));
            firingAngle = std::atan(slope) * Engine::kRad2Deg;
        }
    } else if (std::isfinite(a) && x > 0 && v > 0) {
        firingAngle = std::atan2(y, x) * Engine::kRad2Deg; // no gravity: a straight line
    }

    // The pitch is local to the turret base, so the base's own tilt comes off: 10 degrees on a
    // base tilted up by 3 gives 7.
    float baseTilt = 0;
    if (const Engine::Node* base = turretBaseTransform.get()) {
        const Engine::Vec3 f = base->transform().forward();
        baseTilt = std::atan2(f.y, std::hypot(f.x, f.z)) * Engine::kRad2Deg;
    }
    return firingAngle - baseTilt;
}

// Only the pitch changes; the other two angles stay as read at set-up. The node handle must be
// valid here, which onStep checks first.
void Cannon_Vertical_CS::Write_Rotation() {
    currentLocalAngles.x = angleX;
    thisTransform->transform().setLocalEulerAngles(currentLocalAngles);
}

void Cannon_Vertical_CS::Start_Tracking() {
    isTurning = true;
    isTracking = true;
}

void Cannon_Vertical_CS::Stop_Tracking() {
    // isTurning stays set so that Auto_Turn can still bring the cannon back to pitch 0.
    isTracking = false;
}

void Cannon_Vertical_CS::Get_AI_CS() {
    isAI = true;
}

void Cannon_Vertical_CS::Turret_Destroyed_Linkage() {
    // The muzzle drops to full depression at once.
    if (thisTransform) {
        currentLocalAngles.x = maxDepression;
        thisTransform->transform().setLocalEulerAngles(currentLocalAngles);
    }
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
