#pragma once

// Where every tank of a scene is and how it moves, for the headless runner's report.

#include "engine/core/Vec.h"

#include <optional>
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
    // A tank with a damage centre: its hit points and whether it is destroyed; hits counted per shell.
    struct Damage {
        float hullHp = 0;
        std::vector<float> turretHp; // per turret, in the centre's order
        float leftTrackHp = 0, rightTrackHp = 0;
        bool destroyed = false;
        int hitsGiven = 0, hitsTaken = 0;
    };
    std::optional<Damage> damage;
    int shotsFired = 0; // by all the tank's cannons
};

// One entry per ID_Settings_CS of the scene, in tree order. A tank without a rigid body reports its root.
std::vector<Tank_State> Tank_States(const Engine::Scene& scene);

} // namespace Brackenfold::Oakrun::App
