#pragma once

#include "engine/core/Vec.h"
#include "engine/data/TemplateRef.h"
#include "engine/physics/Body.h"
#include "engine/physics/ContactListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Node.h"

#include <vector>

namespace Brackenfold::Oakrun {

class Damage_Control_00_Base_CS;
class Damage_Control_Center_CS;

// One shell in flight: an object with a rigid body, a collider on the bullet layer and this component. The
// physics moves it ballistically; the body's continuous detection sweeps it every step, so a thin plate
// stops it at any muzzle speed. Every frame its nose turns along its velocity. It removes itself after
// Life_Time seconds, and its first contact decides what it does:
//   Type 0, armour-piercing: the struck object's damage component (if it has one) gets
//     Attack_Point x (speed / Initial_Velocity)^2 x sqrt((90 - impact angle) / 90) x Attack_Multiplier,
//     the impact angle being 0 for a square hit and 90 for a grazing one. A part it destroyed takes the
//     shell with it; otherwise the shell bounces on, inert.
//   Type 1, high-explosive: it bursts where it struck; every collider within Explosion_Radius that a ray
//     from the burst reaches first gets rate = ((radius - distance) / radius)^2: a push of
//     Explosion_Force x rate on its own body and rate x Attack_Point x Attack_Multiplier damage on its own
//     damage component.
//   Any other type: nothing.
// A spent shell does nothing more.
class Bullet_Control_CS : public Engine::Component, public Engine::ContactListener {
    OAKRUN_COMPONENT(Bullet_Control_CS, Engine::Component)
public:
    int Type = 0;
    Engine::Handle<Engine::Node> This_Transform; // the own object when empty
    Engine::Handle<Engine::Body> This_Rigidbody; // the own body when empty
    Engine::TemplateRef Impact_Object;           // AP: struck something without a damage component
    Engine::TemplateRef Ricochet_Object;         // AP: struck a part that survived the hit
    Engine::TemplateRef Explosion_Object;        // HE: where it bursts
    float Explosion_Force = 100000;
    float Explosion_Radius = 4;
    // Set by the generator.
    float Attack_Point = 500;
    float Initial_Velocity = 500;
    float Life_Time = 5;
    float Attack_Multiplier = 1;
    bool Debug_Flag = false;
    // The damage centre of the tank that fired it (set by the generator; empty for a shell of no tank).
    Engine::Handle<Damage_Control_Center_CS> Shooter;

    bool Is_Living() const { return isLiving; }

    void onBegin() override;
    void onFrame() override;
    void onStep() override;
    void onCollisionEntered(const Engine::Collision& collision) override;

    static void describe(Engine::ClassBuilder<Bullet_Control_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Type", &Bullet_Control_CS::Type);
        c.field("This_Transform", &Bullet_Control_CS::This_Transform);
        c.field("This_Rigidbody", &Bullet_Control_CS::This_Rigidbody);
        c.field("Impact_Object", &Bullet_Control_CS::Impact_Object);
        c.field("Ricochet_Object", &Bullet_Control_CS::Ricochet_Object);
        c.field("Explosion_Object", &Bullet_Control_CS::Explosion_Object);
        c.field("Explosion_Force", &Bullet_Control_CS::Explosion_Force, R::atLeast(0));
        c.field("Explosion_Radius", &Bullet_Control_CS::Explosion_Radius, R::atLeast(0));
        c.field("Attack_Point", &Bullet_Control_CS::Attack_Point, R::atLeast(0));
        c.field("Initial_Velocity", &Bullet_Control_CS::Initial_Velocity, R::above(0));
        c.field("Life_Time", &Bullet_Control_CS::Life_Time, R::atLeast(0));
        c.field("Attack_Multiplier", &Bullet_Control_CS::Attack_Multiplier, R::atLeast(0));
        c.field("Debug_Flag", &Bullet_Control_CS::Debug_Flag);
    }

private:
    void AP_Hit(Engine::Node& struck, float speed, const Engine::Vec3& normal);
    void HE_Hit();
    void Blast(Engine::Collider& collider, const Engine::Vec3& centre);
    Engine::Node& Shell() const;
    void Tally(Damage_Control_00_Base_CS& part); // a hit that damaged `part`

    std::vector<Engine::Handle<Damage_Control_Center_CS>> tallied; // the tanks this shell has damaged

    bool isLiving = true;
    Engine::Vec3 noseBeforeStep = Engine::Vec3::forward(); // the shell's forward direction before this step
};

} // namespace Brackenfold::Oakrun
