/*
 * Locates the demo's drive script and turns per-frame samples of a scene's first tank into a short
 * text. Each sample adds to running totals that the summary reads, so sampling has to come first;
 * with no tank ever seen, the summary says so.
 */
#include "Headless_Demo.h"

#include "app/Tank_Report.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Brackenfold::Oakrun::App {

std::filesystem::path Headless_Demo::Script(const std::filesystem::path& assetRoot) {
    return assetRoot / "input" / "training_demo.jsonl";
}

void Drive_Tracker::sample(const Engine::Scene& scene) {
    const std::vector<Tank_State> tanks = Tank_States(scene);
    if (tanks.empty()) return;
    const Tank_State& t = tanks.front();
    if (!started_ || t.name != tank_) { // a new scene, or a tank spawned afresh: start again
        started_ = true;
        tank_ = t.name;
        start_ = last_ = t.position;
        distance_ = 0;
        topSpeed_ = 0;
    }
    // Summed step by step, so a tank that goes 3 m out and 3 m back has driven 6 m but stands 0 m
    // from its start.
    const Engine::Vec3 step = t.position - last_;
    distance_ += std::sqrt(step.x * step.x + step.z * step.z); // over the ground
    last_ = t.position;
    lastSpeed_ = t.speed;
    topSpeed_ = std::max(topSpeed_, t.speed);
    heading_ = t.eulerAngles.y;
}

std::string Drive_Tracker::summary(double simulatedSeconds, double realSeconds, long long frames) const {
    // Also keeps the never-set start and heading out of the text.
    if (!started_) return "No tank took part.\n";
    const Engine::Vec3 d = last_ - start_;
    const double fps = realSeconds > 0 ? static_cast<double>(frames) / realSeconds : 0.0;
    return fmt::format(
        "The tank '{}' drove {:.1f} m in {:.1f} s (top speed {:.1f} m/s, {:.1f} m/s at the end) "
        "and stands {:.1f} m from its start, heading {:.0f} degrees.\n"
        "The simulation ran at {:.0f} frames per second ({:.0f} times real time).\n",
        tank_, distance_, simulatedSeconds, topSpeed_, lastSpeed_, std::sqrt(d.x * d.x + d.z * d.z), heading_,
        fps, realSeconds > 0 ? simulatedSeconds / realSeconds : 0.0);
}

} // namespace Brackenfold::Oakrun::App
