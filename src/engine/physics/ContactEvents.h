#pragma once

// Contacts as events: each physics step collects which pairs of colliders began touching, which trigger pairs
// still overlap or stopped, and which joints broke; after the step the events go to the components that
// listen for them (ContactListener), before the routines waiting for the physics step.

#include "engine/core/Vec.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace Brackenfold::Engine {

class Body;
class Collider;
class Joint;

struct ContactEvent {
    enum class Kind { TriggerEntered, TriggerStaying, TriggerLeft, CollisionEntered, JointBroken };
    Kind kind = Kind::CollisionEntered;
    // Trigger and collision events: the two colliders, in the order they were enabled, and their bodies.
    Handle<Collider> first, second;
    Handle<Body> firstBody, secondBody;
    // Collisions: the first touching point (midway between the two surfaces), the contact normal towards the
    // first collider, and the first's body velocity minus the second's before the solver acted on them.
    Vec3 point{}, normal{}, relativeVelocity{};
    // A broken joint and its break force.
    Handle<Joint> joint;
    float breakForce = 0;
};

// Delivers the events in their order. A trigger event goes to the components of the first collider's object,
// then to those of the second's; a collision to the components of each side's collider object and then of
// its body's object when that is another object, each side with its own Collision; a broken joint to the
// components of the joint's object. Only the components that are contact listeners and live at the moment
// of the call get it, and once a side's collider is gone the rest of its event is dropped.
void deliverContactEvents(const std::vector<ContactEvent>& events);

} // namespace Brackenfold::Engine
