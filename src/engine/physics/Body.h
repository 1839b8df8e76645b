#pragma once

// A rigid body: its object moves with the simulation. The colliders on the body's object and below it (down
// to the next body) form its shape.
//
// One physics step of length h, in this order:
//   1. the forces, torques and impulses applied since the last step, and gravity, change the velocities;
//   2. drag, as exponential decay over the step: velocity × exp(−linearDrag × h), angular velocity ×
//      exp(−angularDrag × h);
//   3. the angular velocity is capped at maxAngularSpeed;
//   4. locked axes get a velocity of zero along (or about) them;
//   5. the solver (contacts and joints), then integration; the object takes the new placement.
// A body on its axle (held by a joint with one free angular axis and the other two locked, as a wheel) is
// the exception for 1 and 3 about that axis: the cap and the continuous torque about the axle are solved
// with the joint, against the body it is joined to. The torque drives the spin towards the cap in its own
// sense with at most its own size, and the spin stays within ±cap whatever else pushes in the solver
// (contacts, other joints); a cap of 0, or an infinite angular drag, holds the axle still.
// Velocities, forces and torques are in world axes unless a name says local.

#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Brackenfold::Engine {

class BulletWorld;
namespace detail {
struct BodyState;
}

// How an applied vector changes the motion. The first two divide by the mass (or the inertia for turning);
// the mass-free twins do not.
enum class Push {
    Force,           // over the step: Δv = F / m × h
    Impulse,         // at once: Δv = J / m
    MassFreeForce,   // an acceleration over the step: Δv = a × h
    MassFreeImpulse, // a change of velocity at once: Δv = given
};

// Axes a body may not move along or turn about, in world axes. Any combination.
enum BodyLock : int {
    LockNone = 0,
    LockMoveX = 1 << 0,
    LockMoveY = 1 << 1,
    LockMoveZ = 1 << 2,
    LockTurnX = 1 << 3,
    LockTurnY = 1 << 4,
    LockTurnZ = 1 << 5,
    LockMove = LockMoveX | LockMoveY | LockMoveZ,
    LockTurn = LockTurnX | LockTurnY | LockTurnZ,
    LockAll = LockMove | LockTurn,
};

// How a body finds what it runs into. Discrete: at the placements of each step, so a small fast body may
// pass through a thin plate between two steps. Continuous: after each step in which the body moved by more
// than its own thickness, a sphere as thick as the body (the smallest half extent of its shape's bounding
// box) is swept from the old centre of mass to the new one against everything the layer table lets it touch;
// at the first hit the body is placed there, so the contact (and the collision call) come in the next step.
enum class CollisionDetection { Discrete, Continuous };

class Body : public Component {
    OAKRUN_COMPONENT(Body, Component)
public:
    Body();
    ~Body() override;

    static void describe(ClassBuilder<Body>& c) {
        c.field("mass", &Body::mass_, FieldRange::atLeast(1e-6));
        c.field("linearDrag", &Body::linearDrag_, FieldRange::atLeast(0));
        c.field("angularDrag", &Body::angularDrag_, FieldRange::atLeast(0));
        c.field("maxAngularSpeed", &Body::maxAngularSpeed_, FieldRange::atLeast(0));
        c.field("useGravity", &Body::useGravity_);
        c.field("kinematic", &Body::kinematic_);
        c.field("solverIterations", &Body::solverIterations_, FieldRange::between(1, kMostSolverIterations));
        c.field("locks", &Body::locks_, FieldRange::between(0, LockAll));
        c.field("collisionDetection", &Body::detection_, FieldRange::between(0, 1));
    }

    // Kilograms; values below 1e-6 are raised to it.
    float mass() const { return mass_; }
    void setMass(float kg);
    // Per second; 0 changes nothing, infinity stops the motion in every step. Linear 0 and angular 0.05 by
    // default.
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag) { linearDrag_ = drag > 0 ? drag : 0; }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag) { angularDrag_ = drag > 0 ? drag : 0; }
    // Radians per second, 50 by default (on an axle: the spin about it, against the joined body).
    float maxAngularSpeed() const { return maxAngularSpeed_; }
    void setMaxAngularSpeed(float w) { maxAngularSpeed_ = w > 0 ? w : 0; }

    // In the object's own axes. Derived from the colliders (by volume) until it is set; then it stays.
    Vec3 centreOfMass() const;
    void setCentreOfMass(const Vec3& local);
    void resetCentreOfMass();
    bool hasFixedCentreOfMass() const { return fixedCentre_; }
    Vec3 worldCentreOfMass() const;

    // Contact solver passes. The world runs as many as its most demanding awake body asks for (all bodies
    // share one contact solve in the library); the joints of a body use the body's own count.
    int solverIterations() const { return solverIterations_; }
    // From 1 to kMostSolverIterations (more would hold the frame for ever: the world takes the largest).
    void setSolverIterations(int n) {
        solverIterations_ = n < 1 ? 1 : n > kMostSolverIterations ? kMostSolverIterations : n;
    }
    static constexpr int kMostSolverIterations = 1000;

    // A set of BodyLock bits; each write replaces the whole set and wakes the body.
    int locks() const { return locks_; }
    void setLocks(int locks);

    CollisionDetection collisionDetection() const { return detection_; }
    void setCollisionDetection(CollisionDetection mode) { detection_ = mode; }

    bool usesGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body follows its object's placement and pushes others; forces do not move it.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    // World axes. Writing wakes the body; locked components stay zero.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    Vec3 velocityAt(const Vec3& worldPoint) const;
    // The change of angular velocity that an angular impulse (world axes, N·m·s) would give the body now: its
    // inverse inertia in world axes applied to it, locked turns left out. Zero for a kinematic body or one
    // out of the world.
    Vec3 angularVelocityChange(const Vec3& angularImpulse) const;

    // Applied in the next step, before drag (see the step order above). A non-zero vector wakes the body.
    void applyForce(const Vec3& force, Push mode = Push::Force);
    void applyForceAt(const Vec3& force, const Vec3& worldPoint, Push mode = Push::Force);
    void applyTorque(const Vec3& torque, Push mode = Push::Force);
    void applyLocalTorque(const Vec3& torque, Push mode = Push::Force);

    bool isSleeping() const;
    void sleep();
    void wake();

    // The body's placement is its object's world placement; writing either moves the body (and wakes it).
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);

    void onEnabled() override;
    void onDisabled() override;

    // The library side while the body is in a world (physics code only).
    detail::BodyState* physicsState() const { return state_.get(); }

private:
    friend class BulletWorld;

    float mass_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularSpeed_ = 50;
    int solverIterations_ = 6;
    int locks_ = LockNone;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool fixedCentre_ = false;
    CollisionDetection detection_ = CollisionDetection::Discrete;
    Vec3 centre_{};
    Vec3 velocity_{}; // kept while the body is out of the world
    Vec3 angularVelocity_{};
    std::unique_ptr<detail::BodyState> state_; // while it is in a world
};

} // namespace Brackenfold::Engine
