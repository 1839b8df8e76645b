#pragma once

#include <algorithm>
#include <cstdint>

namespace Brackenfold::Engine {

// The frame clock. The runtime advances it once per frame; components read it.
//
// Scaled time stops with a time scale of 0; unscaled time always runs. In headless runs unscaled time is the
// simulated frame time, so runs repeat exactly. While the physics-step calls run, `deltaTime()` reads as the
// step length (a physics-step call that integrates over "the frame time" integrates over its own step).
class Clock {
public:
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

    float deltaTime() const { return inStep_ ? fixedDeltaTime_ : deltaTime_; }
    float frameDeltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float h) { fixedDeltaTime_ = std::max(1e-4f, h); }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float t) { maximumDeltaTime_ = std::max(1e-4f, t); }

    double time() const { return time_; }                   // scaled seconds since the start
    double unscaledTime() const { return unscaledTime_; }   // unscaled seconds since the start
    double fixedTime() const { return fixedTime_; }         // scaled time of the last physics step
    std::int64_t frameCount() const { return frameCount_; } // frames begun so far
    std::int64_t stepCount() const { return stepCount_; }   // physics steps run so far
    bool inPhysicsStep() const { return inStep_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    friend class Runtime;
    float timeScale_ = 1.0f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double stepAccumulator_ = 0.0;
    std::int64_t frameCount_ = 0;
    std::int64_t stepCount_ = 0;
    bool inStep_ = false;
    int targetFrameRate_ = 60;
};

} // namespace Brackenfold::Engine
