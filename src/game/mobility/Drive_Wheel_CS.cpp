/*
 * Drives one wheel body from the values its group publishes, choosing the left or right set by
 * Is_Left. The linkage methods lock the wheel by giving it infinite angular drag and then
 * disabling the component, so that no later step overwrites that drag. Two flags record why it is
 * locked, and a track repair wakes the component only if the hull still exists.
 */
#include "game/mobility/Drive_Wheel_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"

#include <string>

namespace Brackenfold::Oakrun {

void Drive_Wheel_CS::onBegin() {
    // Names only the first missing reference; if both are absent, the second shows up once the
    // first is assigned.
    const char* missing = !This_Rigidbody ? "This_Rigidbody" : !Parent_Script ? "Parent_Script" : nullptr;
    if (!missing) return;
    log().error(std::string("'") + missing + "' is not assigned in the '" + node().path() + "'.");
    setEnabled(false);
}

void Drive_Wheel_CS::onStep() {
    Control_Rigidbody();
}

void Drive_Wheel_CS::Control_Rigidbody() {
    Engine::Body* body = This_Rigidbody.get();
    const Drive_Wheel_Parent_CS* group = Parent_Script.get();
    // Either handle can become empty after set-up, for instance when the group destroys itself
    // with the hull.
    if (!body || !group) return;
    body->setMaxAngularSpeed(group->Max_Angular_Velocity);
    if (Is_Left) {
        body->setAngularDrag(group->Left_Angular_Drag);
        body->applyLocalTorque({0, group->Left_Torque, 0}, Engine::Push::Force);
    } else {
        body->setAngularDrag(group->Right_Angular_Drag);
        body->applyLocalTorque({0, group->Right_Torque, 0}, Engine::Push::Force);
    }
}

void Drive_Wheel_CS::MainBody_Destroyed_Linkage() {
    if (Engine::Body* body = This_Rigidbody.get()) body->setAngularDrag(Engine::kInfinity);
    hullDestroyed = true;
    setEnabled(false);
}

void Drive_Wheel_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    if (Engine::Body* body = This_Rigidbody.get()) body->setAngularDrag(Engine::kInfinity);
    // The wheel sits on its rim: the collider shrinks to the mesh's half width along local X.
    Engine::SphereShape* sphere = node().get<Engine::SphereShape>();
    // Only the first loss stores the radius. If a 0.5 sphere had shrunk to 0.2, a second message
    // would otherwise store 0.2 and the repair could not bring back 0.5.
    if (sphere && !trackLost) {
        storedSphereColliderRadius = sphere->radius();
        const Engine::MeshHolder* holder = node().get<Engine::MeshHolder>();
        if (holder && holder->mesh) sphere->setRadius(holder->mesh->bounds().extents.x);
    }
    trackLost = true;
    setEnabled(false);
}

void Drive_Wheel_CS::Track_Repaired_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    if (!trackLost) return;
    trackLost = false;
    Engine::SphereShape* sphere = node().get<Engine::SphereShape>();
    // A stored radius of 0 means no sphere was found at the loss, so there is nothing to restore.
    if (sphere && storedSphereColliderRadius > 0) sphere->setRadius(storedSphereColliderRadius);
    // The next step rewrites the drag from the group, which lifts the lock; a lost hull keeps it.
    if (!hullDestroyed) setEnabled(true);
}

} // namespace Brackenfold::Oakrun
