// Playing flags and timing of sound sources: the engine's own model, exact on unscaled time, the same on the
// library's null output and in the silent model.

#include "AudioFixture.h"

namespace Brackenfold::Engine::Testing {
namespace {

TEST(SoundSourceTiming, AClipPlaysForItsLengthOverItsPitch) {
    struct Case {
        double length;
        float pitch;
    };
    for (AudioOutput output : kBothOutputs) {
        for (const Case c :
             {Case{1.0, 1.0f}, Case{1.0, 2.0f}, Case{1.0, 0.5f}, Case{0.5, 4.0f}, Case{0.25, 0.25f}}) {
            SCOPED_TRACE(std::string(audioOutputName(output)) + ", length " + std::to_string(c.length) +
                         ", pitch " + std::to_string(c.pitch));
            AudioRig rig(output);
            SoundSource& s = rig.source(toneClip(c.length));
            s.setPitch(c.pitch);
            rig.frames(3);
            s.play();
            EXPECT_TRUE(s.isPlaying());
            rig.run(c.length / c.pitch - kFrame);
            EXPECT_TRUE(s.isPlaying());
            rig.frames(1);
            EXPECT_FALSE(s.isPlaying());
        }
    }
}

TEST(SoundSourceTiming, APitchChangeWhilePlayingCountsFromThenOn) {
    AudioRig rig;
    SoundSource& s = rig.source(toneClip(1.0));
    s.play();
    rig.run(0.5);
    EXPECT_DOUBLE_EQ(s.playPosition(), 0.5);
    s.setPitch(2.0f); // the remaining half second of clip now takes a quarter second
    rig.run(0.25 - kFrame);
    EXPECT_TRUE(s.isPlaying());
    rig.frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(SoundSourceTiming, ADelayedPlayReportsPlayingThroughTheWaitOnUnscaledTime) {
    for (AudioOutput output : kBothOutputs) {
        for (float timeScale : {1.0f, 0.0f}) {
            SCOPED_TRACE(std::string(audioOutputName(output)) + ", time scale " + std::to_string(timeScale));
            AudioRig rig(output);
            rig.rt.clock().setTimeScale(timeScale);
            SoundSource& s = rig.source(toneClip(0.25));
            rig.frames(2);
            s.playAfter(0.5f);
            EXPECT_TRUE(s.isPlaying());
            rig.run(0.5 - kFrame);
            EXPECT_TRUE(s.isPlaying());
            EXPECT_EQ(s.playPosition(), 0.0);
            EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0); // nothing is heard during the wait
            rig.run(0.25);
            EXPECT_TRUE(s.isPlaying());
            EXPECT_DOUBLE_EQ(s.playPosition(), 0.25 - kFrame);
            rig.frames(1);
            EXPECT_FALSE(s.isPlaying());
        }
    }
}

TEST(SoundSourcePlayback, ALoopPlaysOnAndEndsWithTheRepeatDuringWhichItIsTurnedOff) {
    AudioRig rig;
    SoundSource& s = rig.source(toneClip(0.25), true);
    s.play();
    rig.run(10.125);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.playPosition(), 0.125);
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 1);

    s.setLoop(false);
    rig.run(0.125 - kFrame);
    EXPECT_TRUE(s.isPlaying());
    rig.frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0);
}

TEST(SoundSourcePlayback, StopSilencesTheSourceAtOnce) {
    AudioRig rig;
    SoundSource& s = rig.source(toneClip(0.25), true);
    s.play();
    s.playOver(toneClip(2.0));
    rig.run(1.0);
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 2);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.playPosition(), 0.0);
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0);
    rig.frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(SoundSourcePlayback, AClipPlayedOverTheSourceOutlivesARestartAndNeverLoops) {
    AudioRig rig;
    SoundSource& s = rig.source(toneClip(0.25));
    s.play();
    s.playOver(toneClip(1.0), 0.5f);
    rig.run(0.5);
    EXPECT_TRUE(s.isPlaying()); // the own clip is over; the one played over it goes on
    EXPECT_EQ(s.playPosition(), 0.0);
    s.setLoop(true);
    s.play(); // restarts the own clip, looping now; the clip played over it is not cut off and does not loop
    rig.run(0.5 - kFrame);
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 2);
    rig.frames(1);
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 1);
    s.setLoop(false);
    rig.run(0.25);
    EXPECT_FALSE(s.isPlaying());
}

TEST(SoundSourcePlayback, ASourceThatIsNotLivePlaysNothingAndStartsAgainWhenEnabled) {
    AudioRig rig;
    Node& n = rig.scene->createNode("Engine");
    n.setActive(false);
    auto* s = n.add<SoundSource>();
    s->setClip(toneClip(0.25));
    s->setLoop(true);
    s->play();
    EXPECT_FALSE(s->isPlaying());

    n.setActive(true); // plays on enabling
    EXPECT_TRUE(s->isPlaying());
    rig.frames(2);
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 1);

    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0);
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());

    s->setPlayOnEnable(false);
    n.setActive(false);
    n.setActive(true);
    EXPECT_FALSE(s->isPlaying());
}

// Turns its object's automatic start into a delayed one before the first frame, as an effect does that
// waits for its sound to travel.
class DelayedStart : public Component {
    OAKRUN_COMPONENT(DelayedStart, Component)
public:
    void onBegin() override {
        auto* s = node().get<SoundSource>();
        s->setPlayOnEnable(false);
        s->playAfter(0.5f);
    }
};

TEST(SoundSourcePlayback, AnAutomaticStartTurnedIntoADelayedOneIsNotHeardEarly) {
    AudioRig rig;
    Node& n = rig.scene->createNode("Effect");
    n.setActive(false);
    auto* s = n.add<SoundSource>();
    s->setClip(toneClip(0.25));
    s->setLoop(true);
    n.add<DelayedStart>();
    n.setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0);

    rig.frames(1);
    rig.run(0.5 - kFrame);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0);
    rig.frames(1);
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 1);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
