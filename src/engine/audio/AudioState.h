#pragma once

// Private to the audio layer's .cpp files: the library side of an AudioDevice. Shared by the device and every
// source that has played, so that the library objects go in order whoever goes last.

#include "engine/audio/AudioDevice.h"
#include "engine/core/Vec.h"
#include "engine/scene/Handle.h"

#include <al.h>
#include <alc.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace Brackenfold::Engine::detail {

struct AudioState {
    AudioState(Log& log, std::filesystem::path assetRoot);
    ~AudioState();
    AudioState(const AudioState&) = delete;
    AudioState& operator=(const AudioState&) = delete;

    AudioOutput open();
    // True when library calls can be made now (the device is open and its context is current).
    bool ready();
    void applyListenerGain();
    void placeListener(const Vec3& position, const Vec3& forward, const Vec3& up);
    // A library source from the pool; 0 when the output is silent or the library has no more.
    ALuint acquireSource();
    // Stops the source, detaches its buffer and returns it to the pool.
    void releaseSource(ALuint source);
    // The library buffer holding a clip's samples (uploaded on first use); 0 for a clip without samples.
    ALuint bufferFor(const std::shared_ptr<SoundClip>& clip);
    // Counts and logs the library error of the last calls, if any.
    void check(const char* what);

    Log& log;
    std::filesystem::path assetRoot;
    AudioOutput requested = AudioOutput::Device;
    AudioOutput output = AudioOutput::Closed;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    float listenerVolume = 1.0f;
    float soundDecibels = 0.0f;
    std::vector<Handle<SoundListener>> listeners; // enabling order; the last one still there is live
    std::vector<ALuint> sources, freeSources;

    struct Buffer {
        std::weak_ptr<SoundClip> clip;
        const SoundClip* key;
        ALuint id;
    };
    std::vector<Buffer> buffers;
    int errors = 0;
    bool warnedNoVoices = false;

private:
    void close();
};

// Converts engine coordinates (x right, y up, z forward) into the library's (z backward).
inline void toLibrary(const Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace Brackenfold::Engine::detail
