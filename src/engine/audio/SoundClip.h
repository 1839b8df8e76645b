#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

class AssetLibrary;
class Log;

// A sound asset by name. The asset library makes one per name; the audio layer fills in its samples on first
// use: from sounds/NAME.wav when that file exists, otherwise from the engine's built-in synthesis for the
// game's own sounds (see ClipSynth.h). Samples are mono (files with more channels are mixed down), -1…1.
class SoundClip {
public:
    enum class State {
        Unloaded, // nothing tried yet
        Ready,    // samples are there (possibly none: a clip of length 0)
        Missing,  // no file and no built-in sound of that name, or the file was unreadable: silent
    };

    std::string name;

    State state() const { return state_; }
    const std::vector<float>& samples() const { return samples_; }
    // Samples per second; 0 until loaded.
    int rate() const { return rate_; }
    // Seconds; 0 until loaded and for a missing clip.
    double length() const {
        return rate_ > 0 ? static_cast<double>(samples_.size()) / static_cast<double>(rate_) : 0.0;
    }
    // Sets the samples of a clip made in code (tests, tools); also used by the loader. A rate of 0 or less
    // makes the clip missing.
    void setSamples(std::vector<float> samples, int rate);
    void setMissing();

private:
    State state_ = State::Unloaded;
    std::vector<float> samples_;
    int rate_ = 0;
};

// Fills in a clip's samples if it has none yet: sounds/NAME.wav under `assetRoot`, else the built-in sound of
// that name, else the clip is missing (with a warning). An unreadable file is an error in the log; the
// built-in sound, if any, is used instead. Returns whether the clip has samples afterwards.
bool loadSoundClip(SoundClip& clip, const std::filesystem::path& assetRoot, Log& log);

// Adds the audio layer's asset kind "sound clip": a clip with its name, its samples filled in on first use.
void registerAudioAssets(AssetLibrary& assets);

} // namespace Brackenfold::Engine
