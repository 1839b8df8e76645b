#include "game/damage/Damage_Control_Center_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"
#include "game/frame/Tank_Messages.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

#include <algorithm>
#include <string>

namespace Brackenfold::Oakrun {

namespace {
constexpr const char* kRepairLeft = "Track_Repairing_L";
constexpr const char* kRepairRight = "Track_Repairing_R";
} // namespace

void Damage_Control_Center_CS::onBegin() {
    Initial_Body_HP = MainBody_HP;
    if (Turret_Props.empty()) {
        log().warning("'Turret_Props' of the Damage_Control_Center_CS in '" + node().path() +
                      "' has no entry; the tank has no turret to damage.");
        Initial_Turret_HP = 0;
    } else {
        Initial_Turret_HP = Turret_Props.front().hitPoints;
    }
    Initial_Left_Track_HP = Left_Track_HP;
    Initial_Right_Track_HP = Right_Track_HP;
    isPrepared = true;
}

void Damage_Control_Center_CS::Apply_Defence_Multiplier(float multiplier) {
    MainBody_HP *= multiplier;
    for (TurretDamageControlProp& turret : Turret_Props)
        turret.hitPoints *= multiplier;
    if (isPrepared) {
        Initial_Body_HP *= multiplier;
        Initial_Turret_HP *= multiplier;
    }
}

void Damage_Control_Center_CS::Report_Missing_Center(const Engine::Component& part) {
    part.log().warning("'Damage_Control_Center_CS' cannot be found for the '" + part.node().path() +
                       "'; its hits do nothing.");
}

void Damage_Control_Center_CS::Selected(bool /*isSelected*/) {}

bool Damage_Control_Center_CS::Receive_Damage(float damage, int type, int index) {
    // A wreck takes nothing more: no hit destroys anything on it and no message goes out again.
    if (isDead) return false;
    switch (type) {
    case MainBody_Type: return MainBody_Damaged(damage);
    case Turret_Type: return Turret_Damaged(damage, index);
    case Physics_Track_Type:
    case Track_Collider_Type: return Track_Damaged(damage, index);
    default: return false;
    }
}

// Each test reads "not at or above the threshold", so a damage that is not a number deals nothing.
bool Damage_Control_Center_CS::MainBody_Damaged(float damage) {
    if (!(damage >= MainBody_Damage_Threshold)) return false;
    MainBody_HP -= damage;
    if (MainBody_HP > 0) return false;
    MainBody_Destroyed();
    return true;
}

bool Damage_Control_Center_CS::Turret_Damaged(float damage, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Turret_Props.size()) return false;
    TurretDamageControlProp& turret = Turret_Props[static_cast<std::size_t>(index)];
    if (!turret.turretBaseTransform) return false; // already gone
    if (!(damage >= turret.damageThreshold)) return false;
    turret.hitPoints -= damage;
    if (turret.hitPoints > 0) return false;
    // The main turret takes the whole tank with it.
    if (index == 0)
        MainBody_Destroyed();
    else
        Turret_Destroyed(static_cast<std::size_t>(index));
    return true;
}

bool Damage_Control_Center_CS::Track_Damaged(float damage, int index) {
    if (index != 0 && index != 1) return false;
    const bool isLeft = index == 0;
    if (!(damage >= Track_Damage_Threshold)) return false;
    float& hp = Track_HP(isLeft);
    if (hp <= 0) return false; // broken already
    hp -= damage;
    if (hp > 0) return false;
    Track_Destroyed(isLeft);
    return true;
}

void Damage_Control_Center_CS::MainBody_Destroyed() {
    if (isDead) return;
    isDead = true;
    MainBody_HP = 0;

    Engine::Transform& hull = node().transform();
    hull.root().node().setTag(std::string(Engine::Tags::Finish));
    for (std::size_t i = 0; i < Turret_Props.size(); ++i)
        Turret_Destroyed(i);

    if (const Engine::Node* effect = Destroyed_Effect ? Destroyed_Effect->root() : nullptr) {
        const Engine::Vec3& o = Destroyed_Effect_Offset;
        const Engine::Vec3 at = hull.position() + hull.right() * o.x + hull.up() * o.y + hull.forward() * o.z;
        scene().copy(*effect, at, hull.rotation(), &node());
    }

    // From the tank root; a hull without a parent tells its own tree.
    Engine::Node* root = node().parent();
    (root ? *root : node()).broadcast(Tank_Messages::MainBody_Destroyed_Linkage);

    Add_Navigation_Obstacle();
    startRoutine(Release_Constraints());
}

void Damage_Control_Center_CS::Add_Navigation_Obstacle() {}

// Whatever held the hull (the parking brake) lets go once the other parts have reacted to the destruction.
Engine::Routine Damage_Control_Center_CS::Release_Constraints() {
    co_await Engine::Wait::nextStep();
    if (Engine::Body* body = node().get<Engine::Body>()) body->setLocks(Engine::LockNone);
}

void Damage_Control_Center_CS::Turret_Destroyed(std::size_t index) {
    TurretDamageControlProp& turret = Turret_Props[index];
    Engine::Node* base = turret.turretBaseTransform.get();
    if (!base) return;
    turret.hitPoints = 0;
    const Engine::Transform& t = base->transform();
    if (const Engine::Node* effect = turret.destroyedEffect ? turret.destroyedEffect->root() : nullptr)
        scene().copy(*effect, t.position(), t.rotation(), base);
    base->broadcast(Tank_Messages::Turret_Destroyed_Linkage);
    if (turret.blowOff) Blow_Off_Turret(*base, turret.mass);
    Turret_Props[index].turretBaseTransform.reset();
}

// The turret gets a body of its own and an upward kick at a random point near its base, and leaves the hull
// for the tank root.
void Damage_Control_Center_CS::Blow_Off_Turret(Engine::Node& turretBase, float mass) {
    Engine::Body* body = turretBase.get<Engine::Body>();
    if (!body) body = turretBase.add<Engine::Body>();
    body->setMass(mass);
    Engine::Random& random = services().random();
    const float x = random.range(-2.0f, 2.0f);
    const float z = random.range(-2.0f, 2.0f);
    const float strength = random.range(5.0f * mass, 15.0f * mass);
    Engine::Transform& t = turretBase.transform();
    body->applyForceAt(t.up() * strength, t.position() + Engine::Vec3{x, 0, z}, Engine::Push::Impulse);
    t.setParent(node().transform().parent(), true);
}

void Damage_Control_Center_CS::Track_Destroyed(bool isLeft) {
    node().broadcast(Tank_Messages::Track_Destroyed_Linkage, isLeft);
    if (!Repairable_Track || !Has_Repairable_Track()) return; // physics-joint tracks stay broken
    // One repair per side: a track broken again while it is being repaired starts its count over.
    const char* name = isLeft ? kRepairLeft : kRepairRight;
    stopRoutine(name);
    startRoutine(name, Track_Repairing(isLeft));
}

bool Damage_Control_Center_CS::Has_Repairable_Track() const {
    return node().findInChildren<Static_Track_Parent_CS>() || node().findInChildren<Track_Scroll_CS>();
}

// The hit points climb back from 0 while the hull keeps still; any motion above the limit starts over.
Engine::Routine Damage_Control_Center_CS::Track_Repairing(bool isLeft) {
    float count = 0;
    const float initial = isLeft ? Initial_Left_Track_HP : Initial_Right_Track_HP;
    while (true) {
        if (count >= Track_Repairing_Time) {
            Track_HP(isLeft) = initial;
            if (!isDead) node().broadcast(Tank_Messages::Track_Repaired_Linkage, isLeft);
            co_return;
        }
        count += time().frameDeltaTime();
        const Engine::Body* body = node().get<Engine::Body>();
        if (body && Engine::length(body->velocity()) > Track_Repairing_Velocity_Limit) count = 0;
        Track_HP(isLeft) = initial * std::min(1.0f, count / Track_Repairing_Time); // never above the initial
        co_await Engine::Wait::nextFrame();
    }
}

} // namespace Brackenfold::Oakrun
