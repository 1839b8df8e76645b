#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

class Aiming_Control_CS;

// The traverse drive of one turret, on the turret-base object: every physics step it turns its object's
// local yaw (positive to the right) by a limited, ramped rate. A player tank's turret follows the aiming
// hub's Turret_Turn_Rate; an AI tank's turret computes its own demand towards the hub's target once
// tracking has started, and reports Is_Ready when it is within 5 degrees of it.
//
// maxRight and maxLeft are degrees either side of the yaw at set-up, where they become absolute limits.
// With limits the turret never turns through the forbidden sector: it goes the long way round instead.
class Turret_Horizontal_CS : public Engine::Component {
    OAKRUN_COMPONENT(Turret_Horizontal_CS, Engine::Component)
public:
    bool limitAngle = false;
    float maxRight = 170;
    float maxLeft = 170;
    float speed = 60;              // degrees per second at rate 1
    float accelerationTime = 0.1f; // seconds per unit of rate change while speeding up
    float decelerationTime = 0.1f; // the same while slowing down; also scales the braking angle
    float Turn_Rate = 0;           // the current rate, a fraction of speed
    bool Is_Ready = false;

    void Start_Tracking();
    void Stop_Tracking();

    // Receivers.
    void Get_AI_CS();
    void Turret_Destroyed_Linkage();

    // The yaw the drive keeps, in degrees (the value at set-up plus every turn since).
    float Angle() const { return angleY; }
    bool Is_Turning() const { return isTurning; }

    void onBegin() override;
    void onStep() override;

    static void describe(Engine::ClassBuilder<Turret_Horizontal_CS>& c) {
        using R = Engine::FieldRange;
        c.field("limitAngle", &Turret_Horizontal_CS::limitAngle);
        c.field("maxRight", &Turret_Horizontal_CS::maxRight, R::atLeast(0));
        c.field("maxLeft", &Turret_Horizontal_CS::maxLeft, R::atLeast(0));
        c.field("speed", &Turret_Horizontal_CS::speed, R::atLeast(0));
        c.field("accelerationTime", &Turret_Horizontal_CS::accelerationTime, R::atLeast(0));
        c.field("decelerationTime", &Turret_Horizontal_CS::decelerationTime, R::atLeast(0));
        c.field("Turn_Rate", &Turret_Horizontal_CS::Turn_Rate);
        c.field("Is_Ready", &Turret_Horizontal_CS::Is_Ready);
        c.receive<&Turret_Horizontal_CS::Get_AI_CS>("Get_AI_CS");
        c.receive<&Turret_Horizontal_CS::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
    }

private:
    void Manual_Turn();
    void Auto_Turn();
    float Remaining_Angle();
    void Write_Rotation();

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::Node> parentTransform;
    Engine::Handle<Aiming_Control_CS> aimingScript;
    bool isTurning = false;
    bool isTracking = false;
    float angleY = 0;
    Engine::Vec3 currentLocalAngles{};
    float previousTurnRate = 0;
    bool isAI = false;
};

} // namespace Brackenfold::Oakrun
