#pragma once

// The sound output of one runtime: the library device (OpenAL Soft), opened on first use, the listener's
// overall volume, the master mixer level and the sound buffers of the clips that have been played.
//
// Output. A real device is opened when the program runs on a desktop (DISPLAY or WAYLAND_DISPLAY is set);
// otherwise, or when OAKRUN_AUDIO=null, the library's null output is used (ALSOFT_DRIVERS=null is set for
// it before the first device of the process is opened; without a display a driver list already set in
// ALSOFT_DRIVERS is kept). OAKRUN_AUDIO=silent, or a device that cannot be
// opened at all, leaves the engine's own silent model: everything behaves the same (playing flags, timing,
// volumes), nothing reaches a library. The library reads its driver list once per process, so the first
// device opened decides between the real and the null output for the whole process.
//
// Volume. What leaves the listener is listenerVolume × gain of the mixer level "Sound" (decibels: 0 dB is a
// gain of 1, −6 dB about 0.5, −80 dB and below silent).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

class ComponentRegistry;
class Log;
class Component;
class SoundClip;
class SoundListener;

namespace detail {
struct AudioState;
}

enum class AudioOutput {
    Closed,     // not opened yet
    Device,     // a real sound device
    NullOutput, // the library's null output: the library runs, nothing is heard
    Silent,     // no library device: the engine's own model only
};

const char* audioOutputName(AudioOutput output);

// Decibels to a linear gain: 10^(dB / 20), and 0 at −80 dB and below.
float decibelsToGain(float decibels);

class AudioDevice {
public:
    AudioDevice(Log& log, std::filesystem::path assetRoot);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Which output to open: Device means "choose by the environment" (the rule above), NullOutput and Silent
    // force those. Only takes effect before the device is opened; false afterwards.
    bool chooseOutput(AudioOutput output);
    // Opens the output now if it is not open yet (sources do this themselves when they first play).
    AudioOutput open();
    AudioOutput output() const;
    // The library's name of the opened device; empty for the silent model.
    std::string deviceName() const;

    // 0…1 (values outside are clamped). Kept across scenes: a fade out leaves the next scene quiet until it
    // fades in.
    float listenerVolume() const;
    void setListenerVolume(float volume);

    // Mixer levels in decibels, clamped to −80…+20. The one level is "Sound", the master volume; false (with
    // a warning) for any other name.
    bool setMixerLevel(std::string_view name, float decibels);
    std::optional<float> mixerLevel(std::string_view name) const;
    // The gain that leaves the listener: listenerVolume × gain of "Sound".
    float outputGain() const;

    // The live listener: the most recently enabled one of those still enabled; nullptr if none.
    SoundListener* currentListener() const;

    // Loads a clip's samples if that was not done yet (see loadSoundClip); false for a missing clip.
    bool prepare(SoundClip& clip);

    // Library voices playing at the moment, as the library reports them (0 in the silent model).
    int deviceVoicesPlaying() const;
    // The gain the library was last given for the listener; -1 without a library device.
    float deviceOutputGain() const;
    // Library errors met so far (each is also a warning in the log).
    int deviceErrors() const;

    // For the audio components.
    const std::shared_ptr<detail::AudioState>& state() const { return state_; }

private:
    std::shared_ptr<detail::AudioState> state_;
};

// The audio device of a runtime, made on first use and kept for the runtime's life.
AudioDevice& audioOf(const Component& component);

// Adds SoundSource and SoundListener to the class registry.
void registerAudioComponents(ComponentRegistry& registry);

} // namespace Brackenfold::Engine
