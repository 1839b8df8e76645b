#pragma once

// The test ground with any of the shipped tanks, and gauges for its tracks.

#include "Tank_Fixture.h"
#include "engine/data/Template.h"
#include "game/frame/General_Settings_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"

#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Testing {

// A static track's links in order, one side.
inline std::vector<Engine::Node*> trackLinks(Engine::Node& track, bool left) {
    std::vector<Engine::Node*> links;
    for (int i = 1;; ++i) {
        Engine::Node* n =
            track.findChild(std::string("TrackBelt_") + (left ? "L_" : "R_") + std::to_string(i));
        if (!n) return links;
        links.push_back(n);
    }
}

// The largest distance between a link's front joint and its front neighbour's rear joint, from the links'
// placement in the track object (the joints lie Half_Length along the link's own Z either side of it).
inline float largestJointGap(Engine::Node& track, bool left) {
    float worst = 0;
    for (Engine::Node* link : trackLinks(track, left)) {
        const auto* piece = link->get<Static_Track_Piece_CS>();
        if (!piece || !piece->Front_Transform) return 1e9f;
        const Engine::Transform& a = link->transform();
        const Engine::Transform& b = piece->Front_Transform->transform();
        const float h = piece->Half_Length;
        const Engine::Vec3 front = a.localPosition() + a.localRotation() * Engine::Vec3{0, 0, h};
        const Engine::Vec3 rear = b.localPosition() - b.localRotation() * Engine::Vec3{0, 0, h};
        worst = std::max(worst, Engine::distance(front, rear));
    }
    return worst;
}

class Track_World : public Tank_World {
protected:
    ~Track_World() override { General_Settings_CS::Selected_Tank_Prefab = nullptr; }

    // Test_Ground with the shipped tank `name` (templates/tanks) as the player's.
    template <class F> void loadTank(const std::string& name, F&& prepare) {
        General_Settings_CS::Selected_Tank_Prefab = rt.assets().find<Engine::Template>("tanks/" + name);
        ASSERT_NE(General_Settings_CS::Selected_Tank_Prefab, nullptr) << name;
        load(std::forward<F>(prepare));
        ASSERT_EQ(root->name(), name);
    }
    void loadTank(const std::string& name) {
        loadTank(name, [] {});
    }

    // The static track's links at rest: with the time held (the wheels where the drive left them) and the
    // track's slide at 0 for a few frames, every link stands where its placement rule puts it once the links
    // that hang between their neighbours have followed the wheels' last move.
    float restingJointGap(bool left, int frames = 3) {
        Engine::Node* track = hull->findChild("Track");
        auto* parent = track ? track->get<Static_Track_Parent_CS>() : nullptr;
        if (!parent) return 1e9f;
        parent->setEnabled(false);
        const float rate[2] = {parent->Rate_L, parent->Rate_R};
        const float scale = rt.clock().timeScale();
        parent->Rate_L = parent->Rate_R = 0;
        rt.clock().setTimeScale(0);
        for (int i = 0; i < frames; ++i)
            rt.frame(kStep);
        const float gap = largestJointGap(*track, left);
        rt.clock().setTimeScale(scale);
        parent->Rate_L = rate[0];
        parent->Rate_R = rate[1];
        parent->setEnabled(true);
        return gap;
    }
};

} // namespace Brackenfold::Oakrun::Testing
