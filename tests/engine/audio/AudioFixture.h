#pragma once

// A runtime whose sound goes to the library's null output (or to the engine's silent model), an empty
// scene, clips made in code, and frames of exact binary lengths so that unscaled time adds up exactly.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/runtime/Runtime.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Engine::Testing {

inline constexpr float kFrame = 1.0f / 64.0f;

// A clip of `seconds` of a quiet sine, made in code.
inline std::shared_ptr<SoundClip> toneClip(double seconds, int rate = 8000) {
    auto clip = std::make_shared<SoundClip>();
    clip->name = "tone";
    std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * static_cast<float>(std::sin(0.1 * static_cast<double>(i)));
    clip->setSamples(std::move(samples), rate);
    return clip;
}

struct AudioRig {
    explicit AudioRig(AudioOutput output = AudioOutput::NullOutput,
                      std::filesystem::path assets = OAKRUN_TEST_ASSET_DIR)
        : rt(RuntimeSettings{std::move(assets), 1}, registerAudioComponents) {
        rt.log().setCapture(true);
        rt.log().setPrintLevel(LogLevel::Error);
        audio().chooseOutput(output);
        scene = &rt.newScene("Audio");
    }

    AudioDevice& audio() { return rt.audio(); }
    SoundSource& source(std::shared_ptr<SoundClip> clip, bool loop = false) {
        Node& n = scene->createNode("Source");
        auto* s = n.add<SoundSource>();
        s->setClip(std::move(clip));
        s->setLoop(loop);
        return *s;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            rt.frame(dt);
    }
    // Frames until `seconds` of unscaled time have passed (a whole number of frames).
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
    bool logHasProblems() {
        for (const LogLine& l : rt.log().lines())
            if (l.level == LogLevel::Warning || l.level == LogLevel::Error) return true;
        return false;
    }

    Runtime rt;
    Scene* scene = nullptr;
};

inline const AudioOutput kBothOutputs[] = {AudioOutput::NullOutput, AudioOutput::Silent};

} // namespace Brackenfold::Engine::Testing
