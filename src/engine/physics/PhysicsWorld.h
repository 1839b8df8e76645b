#pragma once

namespace Brackenfold::Engine {

class Scene;

// The physics world of one scene. The runtime calls, in each physics step, after the components' onStep
// calls: `simulate` (forces, drag, the solver and integration over h), then `dispatchContacts` (the
// trigger and collision calls). This base class is the null world: nothing moves by itself.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    virtual void simulate(Scene& /*scene*/, float /*h*/) {}
    virtual void dispatchContacts(Scene& /*scene*/) {}
};

} // namespace Brackenfold::Engine
