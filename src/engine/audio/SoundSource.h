#pragma once

// A sound on an object: one clip that it plays (once or looping), with its own volume and pitch, placed in
// the world at its object every frame, plus clips played once over it (up to 16 at a time; the oldest gives
// way).
//
// Timing is the engine's own, on unscaled time (it runs on while the time scale is 0): a clip of length L
// played at pitch p plays for L / p unscaled seconds; a pitch change while it plays changes the rate from
// then on. After `playAfter(d)` the source reports playing at once and is heard d unscaled seconds later.
// The library voice follows this model (started, stopped and placed once per frame, after every onFrame),
// so the playing flags are exact in headless runs, on the null output and in the silent model alike.
//
// A source plays only while it is live; disabling it (or its object) stops it.

#include "engine/scene/Component.h"

#include <memory>

namespace Brackenfold::Engine {

class SoundClip;
namespace detail {
struct SourceState;
}

class SoundSource : public Component {
    OAKRUN_COMPONENT(SoundSource, Component)
public:
    SoundSource();
    ~SoundSource() override;

    static void describe(ClassBuilder<SoundSource>& c) {
        c.field("clip", &SoundSource::clip_);
        c.field("playOnEnable", &SoundSource::playOnEnable_);
        c.field("loop", &SoundSource::loop_);
        c.field("volume", &SoundSource::volume_, FieldRange::between(0, 1));
        c.field("pitch", &SoundSource::pitch_, FieldRange::between(0.01, 8));
        c.field("spatial", &SoundSource::spatial_);
        c.field("minDistance", &SoundSource::minDistance_, FieldRange::atLeast(0.01));
        c.field("maxDistance", &SoundSource::maxDistance_, FieldRange::atLeast(0.01));
    }

    // ---- playing ----
    // Plays the clip from its start, replacing what the source played (the clips played over it go on).
    void play();
    // Like play(), heard after `seconds` of unscaled time; the source reports playing from now on.
    void playAfter(float seconds);
    // Plays `clip` once, from its start, over whatever the source plays, at `volumeScale` × the source's
    // volume and at its pitch; it never loops and play() does not cut it off.
    void playOver(const std::shared_ptr<SoundClip>& clip, float volumeScale = 1.0f);
    // Silences everything the source plays.
    void stop();
    // True while the source's clip or a clip played over it plays, including the wait of playAfter.
    bool isPlaying() const;
    // Seconds into the source's own clip (0 while waiting or stopped; within the clip for a loop).
    double playPosition() const;

    // ---- settings ----
    const std::shared_ptr<SoundClip>& clip() const { return clip_; }
    // The next play() uses it; what plays now goes on.
    void setClip(std::shared_ptr<SoundClip> clip) { clip_ = std::move(clip); }
    // Play the clip whenever the source becomes live (at creation, and at every enabling after).
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool on) { playOnEnable_ = on; }
    bool loop() const { return loop_; }
    void setLoop(bool on);
    // 0…1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Playback rate, 0.01…8 (values outside are clamped): 2 plays an octave higher and twice as fast.
    float pitch() const;
    void setPitch(float pitch);
    // A spatial source is placed at its object and fades with the listener's distance: full volume up to
    // minDistance, then falling as minDistance / distance, no further beyond maxDistance. A non-spatial
    // source is heard at the listener.
    bool spatial() const { return spatial_; }
    void setSpatial(bool on) { spatial_ = on; }
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    // Metres; min at least 0.01, max at least min.
    void setDistances(float minDistance, float maxDistance);

    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

private:
    double now() const;
    bool canPlay() const;
    void startMain(float delay, bool deferred);
    // Drops voices that have played out and, with `toDevice`, brings the library voices in line.
    void settle(bool toDevice);

    std::shared_ptr<SoundClip> clip_;
    bool playOnEnable_ = true;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool spatial_ = true;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    std::unique_ptr<detail::SourceState> state_;
};

} // namespace Brackenfold::Engine
