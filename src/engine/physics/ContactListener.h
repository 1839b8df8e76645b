#pragma once

// The contact calls. A component class that wants them inherits this next to its component base:
//
//     class Door_Sensor_CS : public Engine::Component, public Engine::ContactListener { ... };
//
// They come in each physics step after the world's simulation and before the routines waiting for the step,
// pairs of colliders in the order they were enabled (see ContactEvents.h), to enabled components on active
// objects only.

namespace Brackenfold::Engine {

class Collider;
struct Collision;

class ContactListener {
public:
    virtual ~ContactListener() = default;

    // A trigger on this object and another collider, or a collider on this object and a trigger: they began
    // to overlap, still overlap (every later step), stopped overlapping. A collider disabled or destroyed
    // while it overlaps gets no left call.
    virtual void onTriggerEntered(Collider& /*other*/) {}
    virtual void onTriggerStaying(Collider& /*other*/) {}
    virtual void onTriggerLeft(Collider& /*other*/) {}
    // A collider on this object, or on this object's body, began touching another one.
    virtual void onCollisionEntered(const Collision& /*collision*/) {}
    // A joint on this object broke in the step.
    virtual void onJointBroken(float /*breakForce*/) {}
};

} // namespace Brackenfold::Engine
