#pragma once

#include "engine/core/Vec.h"

namespace Brackenfold::Engine {

class Body;
class Collider;

// What the collision-entered call tells each side. The pointers are valid during the call; keep a Handle to
// remember one longer.
struct Collision {
    Collider* collider = nullptr;    // the other side's collider
    Collider* ownCollider = nullptr; // this side's collider
    Body* body = nullptr;            // the other side's body, nullptr for static geometry
    // This side's body velocity minus the other side's (zero for static geometry), at the start of the step
    // in which the contact began, before the solver acted on it.
    Vec3 relativeVelocity{};
    // The first contact point (midway between the two surfaces) and the contact normal, which points from
    // the other collider towards this one.
    Vec3 point{};
    Vec3 normal{};
};

} // namespace Brackenfold::Engine
