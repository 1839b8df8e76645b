#pragma once

// Where every tank of a scene is and how it moves, for the headless runner's report.

#include "engine/core/Vec.h"

#include <string>
#include <vector>

namespace Brackenfold::Engine {
class Scene;
}

namespace Brackenfold::Oakrun::App {

struct Tank_State {
    std::string name;        // the tank root's object name
    Engine::Vec3 position{}; // of the hull (the first rigid body at or below the root), world axes
    Engine::Vec3 eulerAngles{};
    Engine::Vec3 velocity{};
    float speed = 0;
};

// One entry per ID_Settings_CS of the scene, in tree order. A tank without a rigid body reports its root.
std::vector<Tank_State> Tank_States(const Engine::Scene& scene);

} // namespace Brackenfold::Oakrun::App
