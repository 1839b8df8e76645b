/*
 * Runs sound output through OpenAL: it opens a device or settles for silence, pools voices,
 * uploads each clip's samples into a buffer and turns the volume settings into the listener's
 * gain. AudioDevice is a thin front; the work and the library objects sit in an AudioState it
 * shares with others. A voice is acquired first, which opens the output on demand, and bufferFor
 * then supplies its samples, giving 0 while nothing is open. Outside open(), library calls that
 * need a context come after ready(), because another runtime may have made its own context current
 * in between.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioState.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Brackenfold::Engine {

namespace {

constexpr float kMinDecibels = -80.0f;
constexpr float kMaxDecibels = 20.0f;
constexpr std::string_view kMasterLevel = "Sound";
constexpr int kLoggedErrors = 10; // library errors beyond this many are only counted

// A variable that is set but empty counts as unset, so an empty DISPLAY does not make a desktop.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

} // namespace

const char* audioOutputName(AudioOutput output) {
    switch (output) {
    case AudioOutput::Closed: return "closed";
    case AudioOutput::Device: return "device";
    case AudioOutput::NullOutput: return "null output";
    case AudioOutput::Silent: return "silent";
    }
    return "?";
}

// The range is limited before the power is taken: 40 dB is cut to 20 dB and gives 10, 6 dB gives
// about 2, and -80 dB gives exactly 0 instead of 0.0001.
float decibelsToGain(float decibels) {
    if (!(decibels > kMinDecibels)) return 0.0f; // also NaN
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

// ---- the library side ---------------------------------------------------------------------------------

namespace detail {

AudioState::AudioState(Log& l, std::filesystem::path root) : log(l), assetRoot(std::move(root)) {}

AudioState::~AudioState() {
    close();
}

AudioOutput AudioState::open() {
    // The first outcome is final, Silent included, so a machine without a sound card does not try
    // the device again for each sound.
    if (output != AudioOutput::Closed) return output;
    AudioOutput want = requested;
    // The environment has a say only in the default request; an output forced through chooseOutput
    // wins over OAKRUN_AUDIO.
    if (want == AudioOutput::Device) {
        if (envIs("OAKRUN_AUDIO", "null")) want = AudioOutput::NullOutput;
        if (envIs("OAKRUN_AUDIO", "silent")) want = AudioOutput::Silent;
    }
    if (want == AudioOutput::Silent) {
        output = AudioOutput::Silent;
        log.info("Sound runs silent (no library device).");
        return output;
    }
    const bool desktop = envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
    // This has to come before alcOpenDevice, since the library reads its driver list on starting
    // up. The last argument overwrites a list already there, which matters only for the null
    // output; the headless case gets here with none set.
    if (want == AudioOutput::NullOutput || (!desktop && !envSet("ALSOFT_DRIVERS")))
        setenv("ALSOFT_DRIVERS", "null", 1);
    // Read back from the environment and not from want, so a driver list set to null from outside
    // is also reported as NullOutput, even on a desktop.
    const bool nullDriver = envIs("ALSOFT_DRIVERS", "null");

    device = alcOpenDevice(nullptr);
    if (device) {
        context = alcCreateContext(device, nullptr);
        // A device without a usable context is undone completely. Both pointers go back to null
        // because the test below, ready() and close() decide by them.
        if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
            if (context) alcDestroyContext(context);
            context = nullptr;
            alcCloseDevice(device);
            device = nullptr;
        }
    }
    if (!device) {
        output = AudioOutput::Silent;
        // Not a fault of the game or its data: a machine without a sound card plays on, silent.
        log.info("No sound device could be opened; sound runs silent.");
        return output;
    }
    output = nullDriver ? AudioOutput::NullOutput : AudioOutput::Device;
    // Clears any older error, so that the check below speaks only of the calls made here.
    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    // Volume and mixer level may have been set before there was a context, when applyListenerGain
    // could only return. The stored values reach the library here.
    applyListenerGain();
    check("setting up the listener");
    return output;
}

void AudioState::close() {
    if (!device) return;
    // Voices go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source.
    if (ready()) {
        for (ALuint s : sources)
            alSourceStop(s);
        if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        for (const Buffer& b : buffers)
            alDeleteBuffers(1, &b.id);
    }
    sources.clear();
    freeSources.clear();
    buffers.clear();
    // The context must not be current when it is destroyed, and the device can close only after
    // its context is gone. Another runtime's current context is left alone.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

bool AudioState::ready() {
    if (!context) return false;
    // Each runtime has a context of its own; the library has one current context per process.
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    return true;
}

void AudioState::check(const char* what) {
    // The library keeps an error until it is read, and reading clears it. The text in what
    // therefore covers every call since the last read, not just the latest one.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    ++errors;
    if (errors <= kLoggedErrors) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(error));
        log.warning(std::string("Sound library error ") + code + " while " + what + ".");
    }
}

void AudioState::applyListenerGain() {
    if (!ready()) return;
    alListenerf(AL_GAIN, listenerVolume * decibelsToGain(soundDecibels));
}

void AudioState::placeListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    if (!ready()) return;
    ALfloat p[3];
    toLibrary(position, p);
    // OpenAL takes the orientation as six numbers in one array, forward first and then up.
    ALfloat orientation[6];
    toLibrary(forward, orientation);
    toLibrary(up, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    check("placing the listener");
}

ALuint AudioState::acquireSource() {
    if (open() == AudioOutput::Silent || !ready()) return 0;
    // releaseSource resets nothing but the buffer, so a reused voice still has its former gain,
    // pitch and position until the new owner sets them.
    if (!freeSources.empty()) {
        const ALuint s = freeSources.back();
        freeSources.pop_back();
        return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) {
        if (!warnedNoVoices) log.warning("The sound library has no more voices; further sounds are silent.");
        warnedNoVoices = true;
        return 0;
    }
    // sources lists every voice made, in use or idle, so that close() can delete them all;
    // freeSources holds just the idle ones.
    sources.push_back(s);
    return s;
}

// Release a voice once only: a second call would put it in the pool twice and two sounds would
// then share it. Detaching the buffer lets bufferFor delete that buffer later.
void AudioState::releaseSource(ALuint s) {
    if (s == 0 || !ready()) return;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    check("releasing a voice");
    freeSources.push_back(s);
}

ALuint AudioState::bufferFor(const std::shared_ptr<SoundClip>& clip) {
    if (!clip || clip->samples().empty() || !ready()) return 0;
    // The address alone is not enough, as a new clip may be allocated where a dead one lay. The
    // expired weak pointer tells the two apart.
    for (const Buffer& b : buffers)
        if (b.key == clip.get() && !b.clip.expired()) return b.id;
    // Clips that are gone are no longer attached to any voice (voices keep their clip alive).
    std::erase_if(buffers, [](const Buffer& b) {
        if (!b.clip.expired()) return false;
        alDeleteBuffers(1, &b.id);
        return true;
    });
    // Samples are clamped before scaling, so a value beyond full scale cannot wrap round: 0.5
    // becomes 16384, 1.7 becomes 32767 and -1 becomes -32767.
    std::vector<std::int16_t> pcm(clip->samples().size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(clip->samples()[i], -1.0f, 1.0f) * 32767.0f));
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 clip->rate());
    // A failed upload is not remembered, so the next request for the clip tries again and counts
    // another error.
    if (alGetError() != AL_NO_ERROR) {
        ++errors;
        log.warning("Sound '" + clip->name + "' could not be handed to the sound library; it stays silent.");
        if (id) alDeleteBuffers(1, &id);
        alGetError();
        return 0;
    }
    buffers.push_back({clip, clip.get(), id});
    return id;
}

} // namespace detail

// ---- the device -----------------------------------------------------------------------------------------

AudioDevice::AudioDevice(Log& log, std::filesystem::path assetRoot)
    : state_(std::make_shared<detail::AudioState>(log, std::move(assetRoot))) {}

AudioDevice::~AudioDevice() = default;

bool AudioDevice::chooseOutput(AudioOutput output) {
    if (state_->output != AudioOutput::Closed || output == AudioOutput::Closed) return false;
    state_->requested = output;
    return true;
}

AudioOutput AudioDevice::open() {
    return state_->open();
}

AudioOutput AudioDevice::output() const {
    return state_->output;
}

std::string AudioDevice::deviceName() const {
    if (!state_->device) return {};
    const ALCchar* name = alcGetString(state_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

float AudioDevice::listenerVolume() const {
    return state_->listenerVolume;
}

void AudioDevice::setListenerVolume(float volume) {
    // The comparison sends NaN to 0 as well as negative values. Before the output is open the
    // volume is only stored.
    state_->listenerVolume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
    state_->applyListenerGain();
    if (state_->context) state_->check("setting the listener volume");
}

bool AudioDevice::setMixerLevel(std::string_view name, float decibels) {
    if (name != kMasterLevel) {
        state_->log.warning("The sound mixer has no level '" + std::string(name) + "'.");
        return false;
    }
    // The clamped value is what mixerLevel returns later: 30 is stored as 20, and NaN as -80.
    state_->soundDecibels = decibels > kMinDecibels ? std::min(decibels, kMaxDecibels) : kMinDecibels;
    state_->applyListenerGain();
    if (state_->context) state_->check("setting the mixer level");
    return true;
}

std::optional<float> AudioDevice::mixerLevel(std::string_view name) const {
    if (name != kMasterLevel) return std::nullopt;
    return state_->soundDecibels;
}

float AudioDevice::outputGain() const {
    return state_->listenerVolume * decibelsToGain(state_->soundDecibels);
}

SoundListener* AudioDevice::currentListener() const {
    auto& list = state_->listeners;
    // Handles that no longer lead to a listener are dropped during the lookup. The order of the
    // rest stays, so the last entry is the latest one enabled.
    std::erase_if(list, [](const Handle<SoundListener>& h) { return !h; });
    return list.empty() ? nullptr : list.back().get();
}

bool AudioDevice::prepare(SoundClip& clip) {
    return loadSoundClip(clip, state_->assetRoot, state_->log);
}

int AudioDevice::deviceVoicesPlaying() const {
    if (!state_->ready()) return 0;
    int n = 0;
    for (ALuint s : state_->sources) {
        // The preset value makes a voice count as not playing if the query fails.
        ALint st = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &st);
        if (st == AL_PLAYING) ++n;
    }
    return n;
}

float AudioDevice::deviceOutputGain() const {
    if (!state_->ready()) return -1.0f;
    ALfloat gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

int AudioDevice::deviceErrors() const {
    return state_->errors;
}

// ---- reaching the device ------------------------------------------------------------------------------

AudioDevice& audioOf(const Component& component) {
    return *component.service<AudioDevice>();
}

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<SoundSource>();
    registry.add<SoundListener>();
}

} // namespace Brackenfold::Engine
