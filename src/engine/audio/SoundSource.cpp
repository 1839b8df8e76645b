/*
 * Models each source's voices on unscaled time and makes the library voices follow that model. A
 * voice's position comes from its start time, start head and the current pitch; settle() drops
 * voices that have played out and, when asked, starts or updates library voices for the rest. The
 * play calls add voices and settle at once, and onLateFrame settles again each frame. Setters that
 * would change how past time is read settle and rebase the voices before storing the new value.
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/AudioState.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Brackenfold::Engine {

namespace {
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.0f;
constexpr std::size_t kMaxOverVoices = 16; // clips played over the source at once; the oldest gives way
} // namespace

namespace detail {

// One clip playing on a source. The play head is at `startHead` seconds into the clip at unscaled time
// `startAt` and moves at the source's pitch from then on; before `startAt` the voice waits.
struct Voice {
    std::shared_ptr<SoundClip> clip;
    double startAt = 0;
    double startHead = 0;
    float volumeScale = 1;
    bool over = false;     // played over the source's own clip: never loops
    bool deferred = false; // not started on the library before the next frame's hand-over
    bool unheard = false;  // the library refused its samples: it runs in the model only
    ALuint source = 0;     // the library voice while it is heard

    double length() const { return clip->length(); }
    // Not wrapped for loops, so callers apply fmod. With startAt 10, startHead 0.5 and pitch 2,
    // the head at time 11 is 0.5 + 1 × 2 = 2.5 s.
    double head(double now, double pitch) const { return startHead + std::max(0.0, now - startAt) * pitch; }
    void rebase(double now, double pitch) {
        // A waiting voice has made no progress to keep, and moving startAt to now would cut its
        // delay short.
        if (now <= startAt) return;
        startHead = head(now, pitch);
        startAt = now;
    }
};

struct SourceState {
    std::shared_ptr<AudioState> audio;
    std::optional<Voice> main;
    std::vector<Voice> over;

    void release(Voice& v) {
        // An id of 0 means no library voice is held, so releasing a voice that was never heard, or
        // releasing twice, does nothing.
        if (v.source && audio) audio->releaseSource(v.source);
        v.source = 0;
    }
    void releaseAll() {
        if (main) release(*main);
        for (Voice& v : over)
            release(v);
        main.reset();
        over.clear();
    }
};

} // namespace detail

using detail::Voice;

SoundSource::SoundSource() : state_(std::make_unique<detail::SourceState>()) {}

SoundSource::~SoundSource() {
    state_->releaseAll();
}

double SoundSource::now() const {
    return time().unscaledTime();
}

float SoundSource::pitch() const {
    return std::isfinite(pitch_) ? std::clamp(pitch_, kMinPitch, kMaxPitch) : 1.0f;
}

bool SoundSource::canPlay() const {
    return scene().hasRuntime() && isLive();
}

namespace {

bool loops(const Voice& v, bool loop) {
    return loop && !v.over;
}

bool done(const Voice& v, double now, double pitch, bool loop) {
    const double length = v.length();
    // Ending empty clips here also keeps a zero length out of the fmod calls that follow a done()
    // test.
    if (length <= 0) return true;
    return !loops(v, loop) && v.head(now, pitch) >= length;
}

} // namespace

bool SoundSource::isPlaying() const {
    const double t = scene().hasRuntime() ? now() : 0.0;
    const double p = pitch();
    if (state_->main && !done(*state_->main, t, p, loop_)) return true;
    return std::any_of(state_->over.begin(), state_->over.end(),
                       [&](const Voice& v) { return !done(v, t, p, loop_); });
}

double SoundSource::playPosition() const {
    if (!state_->main || done(*state_->main, now(), pitch(), loop_)) return 0.0;
    const Voice& v = *state_->main;
    const double h = v.head(now(), pitch());
    // A looping head of 7.5 s in a 3 s clip reads as 1.5 s.
    return loops(v, loop_) ? std::fmod(h, v.length()) : h;
}

void SoundSource::settle(bool toDevice) {
    detail::SourceState& s = *state_;
    const double t = now();
    const double p = pitch();
    detail::AudioState* audio = s.audio.get();

    auto apply = [&](const Voice& v) {
        const ALuint id = v.source;
        // The volume is capped before scaling, so a scale above 1 can still raise the gain: 0.5 ×
        // 3 passes 1.5.
        alSourcef(id, AL_GAIN, std::max(0.0f, std::min(volume_, 1.0f) * v.volumeScale));
        alSourcef(id, AL_PITCH, static_cast<ALfloat>(p));
        alSourcei(id, AL_LOOPING, loops(v, loop_) ? AL_TRUE : AL_FALSE);
        ALfloat position[3] = {0, 0, 0};
        if (spatial_) {
            detail::toLibrary(transform().position(), position);
            alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(id, AL_ROLLOFF_FACTOR, 1.0f);
            // The fields may come straight from data: keep them in the library's range.
            const float nearest = std::isfinite(minDistance_) ? std::max(0.01f, minDistance_) : 1.0f;
            const float farthest = std::isfinite(maxDistance_) ? std::max(nearest, maxDistance_) : nearest;
            alSourcef(id, AL_REFERENCE_DISTANCE, nearest);
            alSourcef(id, AL_MAX_DISTANCE, farthest);
        } else {
            alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
        }
        alSourcefv(id, AL_POSITION, position);
    };

    // Returns false when the voice has played out (it is released).
    auto handle = [&](Voice& v) {
        if (done(v, t, p, loop_)) {
            s.release(v);
            return false;
        }
        // These voices stay in the model without a library call, so isPlaying() and the end time
        // do not depend on the output.
        if (!toDevice || !audio || v.deferred || v.unheard || t < v.startAt) return true;
        if (v.source) {
            if (audio->ready()) apply(v);
        } else {
            const ALuint id = audio->acquireSource();
            // With no library voice to be had, this one stays in the model and tries again at the
            // next settle, joining at wherever its head is by then.
            if (!id) return true;
            const ALuint buffer = audio->bufferFor(v.clip);
            if (!buffer) {
                audio->releaseSource(id);
                // Marked so that the refused buffer is not asked for again every frame.
                v.unheard = true;
                return true;
            }
            v.source = id;
            alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
            apply(v);
            // A voice may reach the library after its start time. One due at 2.00 s and handed
            // over at 2.01 s with pitch 1 starts 0.01 s in, which keeps it in step with the model.
            double h = v.head(t, p);
            if (loops(v, loop_)) h = std::fmod(h, v.length());
            alSourcef(id, AL_SEC_OFFSET, static_cast<ALfloat>(std::min(h, v.length())));
            alSourcePlay(id);
        }
        audio->check("handing a sound to the library");
        return true;
    };

    if (s.main && !handle(*s.main)) s.main.reset();
    std::erase_if(s.over, [&](Voice& v) { return !handle(v); });
}

// ---- playing ----------------------------------------------------------------------------------------------

namespace {

bool prepared(detail::AudioState& audio, const std::shared_ptr<SoundClip>& clip) {
    return clip && loadSoundClip(*clip, audio.assetRoot, audio.log) && clip->length() > 0;
}

} // namespace

void SoundSource::play() {
    startMain(0.0f, false);
}

void SoundSource::playAfter(float seconds) {
    startMain(seconds, false);
}

void SoundSource::startMain(float delay, bool deferred) {
    if (!canPlay()) return;
    if (!state_->audio) state_->audio = audioOf(*this).state();
    settle(false);
    // Released before the clip is checked, so play() with a missing or empty clip still silences
    // the old one.
    if (state_->main) state_->release(*state_->main);
    state_->main.reset();
    if (!prepared(*state_->audio, clip_)) return;
    Voice v;
    v.clip = clip_;
    // A negative or non-finite delay means an immediate start.
    v.startAt = now() + (std::isfinite(delay) ? std::max(0.0f, delay) : 0.0f);
    v.deferred = deferred;
    state_->main = std::move(v);
    settle(true);
}

void SoundSource::playOver(const std::shared_ptr<SoundClip>& clip, float volumeScale) {
    if (!canPlay()) return;
    if (!state_->audio) state_->audio = audioOf(*this).state();
    if (!prepared(*state_->audio, clip)) return;
    // Finished voices go first, so one that is still playing gives way only when 16 are really in
    // use. Voices are appended in start order, which makes the front the oldest.
    settle(false);
    if (state_->over.size() >= kMaxOverVoices) {
        state_->release(state_->over.front());
        state_->over.erase(state_->over.begin());
    }
    Voice v;
    v.clip = clip;
    v.startAt = now();
    v.volumeScale = std::max(0.0f, volumeScale);
    v.over = true;
    state_->over.push_back(std::move(v));
    settle(true);
}

void SoundSource::stop() {
    state_->releaseAll();
}

// ---- settings ---------------------------------------------------------------------------------------------

void SoundSource::setLoop(bool on) {
    if (scene().hasRuntime()) {
        // Settled under the old setting, so turning looping on cannot revive a clip that has
        // already ended.
        settle(false);
        // Ending a loop: the clip plays on from where it is to its end.
        if (!on && loop_ && state_->main) {
            Voice& v = *state_->main;
            v.rebase(now(), pitch());
            // Without the wrap, a 3 s clip looped to a head of 7.5 s would count as played out at
            // once; wrapped to 1.5 s, it has 1.5 s of clip left.
            v.startHead = std::fmod(v.startHead, v.length());
        }
    }
    loop_ = on;
}

void SoundSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void SoundSource::setPitch(float pitch) {
    if (scene().hasRuntime()) {
        // Progress so far is fixed at the old pitch. Otherwise, going from pitch 1 to 2 after 2 s
        // would make the head jump from 2 s to 4 s.
        settle(false);
        const double t = now();
        const double old = this->pitch();
        if (state_->main) state_->main->rebase(t, old);
        for (Voice& v : state_->over)
            v.rebase(t, old);
    }
    pitch_ = pitch;
    // pitch() reads the field just stored, so this replaces it with the clamped value.
    pitch_ = this->pitch();
}

void SoundSource::setDistances(float minDistance, float maxDistance) {
    minDistance_ = std::isfinite(minDistance) ? std::max(0.01f, minDistance) : 1.0f;
    maxDistance_ = std::isfinite(maxDistance) ? std::max(minDistance_, maxDistance) : minDistance_;
}

// ---- engine calls
// -------------------------------------------------------------------------------------------

void SoundSource::onEnabled() {
    if (!state_->audio) state_->audio = audioOf(*this).state();
    // Heard from the next hand-over to the library, so that a set-up call of this frame can still turn the
    // automatic start into a delayed one without the start being heard.
    if (playOnEnable_ && clip_) startMain(0.0f, true);
}

void SoundSource::onDisabled() {
    stop();
}

void SoundSource::onLateFrame() {
    // Cleared before settling, so an automatic start is handed over in this same call unless
    // playAfter has replaced it meanwhile.
    if (state_->main) state_->main->deferred = false;
    settle(true);
}

} // namespace Brackenfold::Engine
