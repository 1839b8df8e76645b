#pragma once

namespace Brackenfold::Engine {

class Node;
class Scene;

// A part of the engine that keeps its own view of a scene's objects, such as the physics world. The scene
// owns its systems (they outlive its objects) and tells them of every change of the hierarchy; the runtime
// runs their step within each physics step, after every component's step call, and then `afterStep`, where a
// system hands the step's events to the components. The scene itself knows nothing more of them.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;

    // An object got another parent.
    virtual void hierarchyChanged(Node& /*node*/) {}
    // One physics step of `h` seconds.
    virtual void step(Scene& /*scene*/, float /*h*/) {}
    // Right after every system's step, before the routines waiting for the step resume.
    virtual void afterStep(Scene& /*scene*/) {}
};

} // namespace Brackenfold::Engine
