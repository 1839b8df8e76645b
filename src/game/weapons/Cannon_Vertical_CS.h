#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

class Aiming_Control_CS;

// The elevation drive of one cannon, on the cannon-base object: every physics step it tilts its object's
// local pitch (positive lowers the muzzle) by a limited, ramped rate, always between its elevation and
// depression limits. A player tank's cannon follows the aiming hub's Cannon_Turn_Rate; an AI tank's cannon
// elevates towards the ballistic firing angle for its shells' muzzle speed once tracking has started.
//
// maxElevation and maxDepression are degrees above and below the pitch at set-up, where they become
// absolute limits.
class Cannon_Vertical_CS : public Engine::Component {
    OAKRUN_COMPONENT(Cannon_Vertical_CS, Engine::Component)
public:
    float maxElevation = 13;
    float maxDepression = 5;
    float speed = 20; // degrees per second at rate 1
    float accelerationTime = 0.1f;
    float decelerationTime = 0.1f;
    bool upperCourse = false; // the high ballistic arc instead of the low one
    float Turn_Rate = 0;
    bool Is_Ready = false;

    void Start_Tracking();
    void Stop_Tracking();

    // Receivers.
    void Get_AI_CS();
    void Turret_Destroyed_Linkage();

    // The elevation in degrees above the turret base's own tilt (positive up) at which a shell leaving at
    // the muzzle speed with no drag reaches the world point, on the low arc or, with upperCourse, the high
    // one; 45 degrees when the point is out of reach (or straight above or below). `gravity` is the
    // world's vertical gravity (negative).
    float Auto_Elevation_Angle(const Engine::Vec3& targetPosition, float gravity) const;

    float Angle() const { return angleX; }
    float Bullet_Velocity() const { return bulletVelocity; }
    bool Is_Turning() const { return isTurning; }

    void onBegin() override;
    void onStep() override;

    static void describe(Engine::ClassBuilder<Cannon_Vertical_CS>& c) {
        using R = Engine::FieldRange;
        c.field("maxElevation", &Cannon_Vertical_CS::maxElevation, R::atLeast(0));
        c.field("maxDepression", &Cannon_Vertical_CS::maxDepression, R::atLeast(0));
        c.field("speed", &Cannon_Vertical_CS::speed, R::atLeast(0));
        c.field("accelerationTime", &Cannon_Vertical_CS::accelerationTime, R::atLeast(0));
        c.field("decelerationTime", &Cannon_Vertical_CS::decelerationTime, R::atLeast(0));
        c.field("upperCourse", &Cannon_Vertical_CS::upperCourse);
        c.field("Turn_Rate", &Cannon_Vertical_CS::Turn_Rate);
        c.field("Is_Ready", &Cannon_Vertical_CS::Is_Ready);
        c.receive<&Cannon_Vertical_CS::Get_AI_CS>("Get_AI_CS");
        c.receive<&Cannon_Vertical_CS::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
    }

private:
    void Manual_Turn();
    void Auto_Turn();
    void Write_Rotation();

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::Node> turretBaseTransform;
    Engine::Handle<Aiming_Control_CS> aimingScript;
    bool isTurning = false;
    bool isTracking = false;
    float angleX = 0;
    Engine::Vec3 currentLocalAngles{};
    float previousTurnRate = 0;
    float bulletVelocity = 0;
    bool isAI = false;
};

} // namespace Brackenfold::Oakrun
