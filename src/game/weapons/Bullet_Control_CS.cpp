#include "game/weapons/Bullet_Control_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Drawable.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"
#include "game/damage/Damage_Control_00_Base_CS.h"
#include "game/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/frame/Layer_Settings_CS.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Brackenfold::Oakrun {

namespace {

constexpr std::uint32_t kBlastMask = Layer_Settings_CS::Bits(Layer_Settings_CS::Layer_Mask);

std::string Number(float x) {
    return Engine::fieldNumberText(x);
}

// The armour-piercing multiplier an armour collider on the object applies to what it passes on (1 without
// one).
float Armor_Multiplier(const Engine::Node& struck) {
    const auto* armor = struck.get<Damage_Control_09_Armor_Collider_CS>();
    return armor ? armor->Damage_Multiplier : 1.0f;
}

void Place_Effect(Engine::Scene& scene, const Engine::TemplateRef& effect, const Engine::Vec3& at,
                  Engine::Node* parent = nullptr) {
    if (Engine::Node* source = effect ? effect->root() : nullptr)
        scene.copy(*source, at, Engine::Quat::identity(), parent);
}

} // namespace

void Bullet_Control_CS::Tally(Damage_Control_00_Base_CS& part) {
    Damage_Control_Center_CS* struck = nullptr;
    for (Engine::Transform* t = &part.node().transform(); t && !struck; t = t->parent())
        struck = t->node().get<Damage_Control_Center_CS>();
    if (!struck || struck == Shooter.get() || struck->Is_Dead()) return;
    for (const auto& done : tallied)
        if (done.get() == struck) return;
    tallied.emplace_back(struck);
    ++struck->Hits_Taken;
    if (Damage_Control_Center_CS* shooter = Shooter.get()) ++shooter->Hits_Given;
}

Engine::Node& Bullet_Control_CS::Shell() const {
    Engine::Node* shell = This_Transform.get();
    return shell ? *shell : node();
}

void Bullet_Control_CS::onBegin() {
    if (!This_Transform) This_Transform = node().handle();
    if (!This_Rigidbody) This_Rigidbody = node().get<Engine::Body>();
    if (Engine::Body* body = This_Rigidbody.get())
        body->setCollisionDetection(Engine::CollisionDetection::Continuous);
    else
        log().error("'Body' is not found in the shell '" + node().path() + "'.");
    scene().destroy(Shell(), Life_Time);
}

void Bullet_Control_CS::onFrame() {
    if (!isLiving) return;
    const Engine::Body* body = This_Rigidbody.get();
    if (!body) return;
    // Nose along the flight; a shell at rest (not launched yet) keeps its rotation.
    const Engine::Vec3 v = body->velocity();
    if (Engine::length(v) > Engine::kEpsilon) Shell().transform().setRotation(Engine::Quat::lookRotation(v));
}

void Bullet_Control_CS::onStep() {
    if (isLiving) noseBeforeStep = Shell().transform().forward();
}

void Bullet_Control_CS::onCollisionEntered(const Engine::Collision& collision) {
    if (!isLiving) return;
    switch (Type) {
    case 0:
        if (collision.collider)
            AP_Hit(collision.collider->node(), Engine::length(collision.relativeVelocity), collision.normal);
        break;
    case 1: HE_Hit(); break;
    default: break;
    }
}

void Bullet_Control_CS::AP_Hit(Engine::Node& struck, float speed, const Engine::Vec3& normal) {
    isLiving = false;
    if (Engine::Body* body = This_Rigidbody.get())
        body->setCollisionDetection(Engine::CollisionDetection::Discrete);
    Engine::Node& shell = Shell();
    const Engine::Vec3 here = shell.transform().position();

    // Only the struck object itself counts, not its parents.
    Damage_Control_00_Base_CS* part = struck.get<Damage_Control_00_Base_CS>();
    if (!part) {
        Place_Effect(scene(), Impact_Object, here); // the shell stays, inert, until its life time ends
        return;
    }

    // theta: between the contact normal and the nose as it flew into the hit (the solve of the contact step
    // has already spun the shell about the point it struck); the impact angle is 0 square on, 90 grazing.
    const float theta = Engine::angleBetween(normal, noseBeforeStep);
    const float offSquare = std::fabs(90 - theta);
    const float impactAngle = 90 - offSquare;
    const float angleFactor = std::min(1.0f, std::sqrt(offSquare / 90));
    const float speedRate = Initial_Velocity > 0 ? speed / Initial_Velocity : 1.0f;
    const float damage = Attack_Point * speedRate * speedRate * angleFactor * Attack_Multiplier;
    if (Debug_Flag) {
        const float shown = damage * Armor_Multiplier(struck);
        log().info("AP Damage " + Number(shown) + " on " + struck.name() + " (" + Number(impactAngle) +
                   " degrees)");
    }

    Tally(*part);
    if (part->Get_Damage(damage, Type)) {
        scene().destroyNow(shell); // it destroyed the part
        return;
    }
    // It flies on, inert; the mark stays on the part (or on its own, were the part gone by now).
    Place_Effect(scene(), Ricochet_Object, here, struck.isDestroyed() ? nullptr : &struck);
}

void Bullet_Control_CS::HE_Hit() {
    isLiving = false;
    Engine::Node& shell = Shell();
    const Engine::Vec3 here = shell.transform().position();
    Place_Effect(scene(), Explosion_Object, here);

    // Invisible and inert from now on: the look, the body and the colliders go (out of the world at once,
    // so the remaining steps of this frame do not bounce the spent shell off anything).
    std::vector<Engine::Component*> spent;
    for (Engine::Drawable* c : shell.findAllInChildren<Engine::Drawable>(true))
        spent.push_back(c);
    for (Engine::Body* c : shell.findAllInChildren<Engine::Body>(true))
        spent.push_back(c);
    for (Engine::Collider* c : shell.findAllInChildren<Engine::Collider>(true))
        spent.push_back(c);
    for (Engine::Component* c : spent) {
        c->setEnabled(false);
        scene().destroy(*c);
    }

    std::vector<Engine::Handle<Engine::Collider>> reached;
    if (Explosion_Radius > 0)
        for (Engine::Collider* c : services().physics().collidersInSphere(here, Explosion_Radius, kBlastMask))
            reached.emplace_back(c);
    for (const auto& c : reached) // a damage call may remove parts that the blast has not reached yet
        if (Engine::Collider* collider = c.get()) Blast(*collider, here);

    scene().destroy(shell, Explosion_Radius * 0.01f);
}

void Bullet_Control_CS::Blast(Engine::Collider& collider, const Engine::Vec3& centre) {
    Engine::Node& target = collider.node();
    Engine::Vec3 d = target.transform().position() - centre;
    const float length = Engine::length(d);
    d = length > 1e-5f ? d / length : Engine::Vec3{};

    // Shielded unless the first thing on the line to the object is this very collider.
    Engine::QueryHit hit;
    if (!services().physics().castRay(centre, d, Explosion_Radius, hit, kBlastMask)) return;
    if (hit.collider != &collider) return;
    const float reach = (Explosion_Radius - hit.distance) / Explosion_Radius;
    const float rate = reach * reach;

    // Only the collider's own object: a collider on a child of a body pushes nothing.
    if (Engine::Body* body = target.get<Engine::Body>())
        body->applyForce(d * (Explosion_Force * rate), Engine::Push::Force);
    if (Damage_Control_00_Base_CS* part = target.get<Damage_Control_00_Base_CS>()) {
        const float damage = rate * Attack_Point * Attack_Multiplier;
        if (damage > 0) Tally(*part);
        part->Get_Damage(damage, Type);
        if (Debug_Flag) log().info("HE Damage " + Number(damage) + " on " + target.name());
    }
}

} // namespace Brackenfold::Oakrun
