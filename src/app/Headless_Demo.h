#pragma once

// What the game shows where it has no window and nobody named a scene: the training battle, driven by a short
// script, and a few lines on what happened.

#include "engine/core/Vec.h"

#include <filesystem>
#include <string>

namespace Brackenfold::Engine {
class Scene;
}

namespace Brackenfold::Oakrun::App {

struct Headless_Demo {
    static constexpr const char* Scene_Name = "02_Training";
    static constexpr double Seconds = 20;
    // The drive, an input script in the data folder.
    static std::filesystem::path Script(const std::filesystem::path& assetRoot);
};

// Follows the first tank of a scene over the frames of a run: how far its hull went and how fast.
class Drive_Tracker {
public:
    void sample(const Engine::Scene& scene);

    std::string summary(double simulatedSeconds, double realSeconds, long long frames) const;

private:
    bool started_ = false;
    std::string tank_;
    Engine::Vec3 start_{}, last_{};
    double distance_ = 0;
    float topSpeed_ = 0, lastSpeed_ = 0, heading_ = 0;
};

} // namespace Brackenfold::Oakrun::App
