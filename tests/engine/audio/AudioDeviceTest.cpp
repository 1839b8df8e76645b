// The library device: opened on first use, on the null output in tests, without a single library error.

#include "AudioFixture.h"

namespace Brackenfold::Engine::Testing {
namespace {

// Plays sounds through whole runtimes and compares what the sources report with what the device
// counts: voices, output gain and errors. The tests cover a scene with moving and one-shot sounds
// on the null output, two runtimes side by side, and the silent model, where a source plays
// although no device voice exists.
TEST(AudioDeviceOutput, AGameFrameOfSoundRunsOnTheNullOutputWithoutErrors) {
    AudioRig rig(AudioOutput::NullOutput);
    EXPECT_EQ(rig.audio().output(), AudioOutput::Closed); // nothing opened until something plays

    Node& tank = rig.scene->createNode("Tank");
    tank.transform().setPosition({3, 0, 4});
    auto* engine = tank.add<SoundSource>();
    engine->setClip(rig.rt.assets().find<SoundClip>("engine_loop"));
    engine->setLoop(true);
    engine->setDistances(2, 300);
    engine->play();
    EXPECT_EQ(rig.audio().output(), AudioOutput::NullOutput);
    Node& camera = rig.scene->createNode("Camera");
    camera.add<SoundListener>();
    auto* ui = rig.scene->createNode("Button").add<SoundSource>();
    ui->setSpatial(false);

    for (int i = 0; i < 60; ++i) {
        // Pitch climbs from 1 to about 1.98 and volume from 0.5 to about 0.99, so a playing voice
        // gets new values in each frame, along with new positions.
        engine->setPitch(1.0f + static_cast<float>(i) / 60.0f);
        engine->setVolume(0.5f + static_cast<float>(i) / 120.0f);
        tank.transform().setPosition({3, 0, 4.0f + static_cast<float>(i)});
        camera.transform().setPosition({0, 2, static_cast<float>(i) * 0.5f});
        if (i % 20 == 0) ui->playOver(rig.rt.assets().find<SoundClip>("button_click"));
        if (i == 30) engine->playOver(rig.rt.assets().find<SoundClip>("cannon_shot"));
        rig.frames(1);
    }
    EXPECT_TRUE(engine->isPlaying());
    // Not an exact count, because one-shot clips may still be sounding beside the loop.
    EXPECT_GE(rig.audio().deviceVoicesPlaying(), 1);
    engine->stop();
    // Stopping the engine source leaves the button's source alone; the scene change has to end
    // whatever is still sounding there.
    rig.rt.newScene("Next");
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0);
    EXPECT_EQ(rig.audio().deviceErrors(), 0);
    EXPECT_FALSE(rig.logHasProblems());
}

TEST(AudioDeviceOutput, TwoRuntimesEachKeepTheirOwnDevice) {
    AudioRig first, second;
    SoundSource& a = first.source(toneClip(0.25), true);
    SoundSource& b = second.source(toneClip(0.25), true);
    a.play();
    b.play();
    // A clip played over the source takes a voice of its own, which gives the second device two
    // voices against one. The eight frames last 0.125 s, so neither clip has run out.
    b.playOver(toneClip(2.0));
    for (int i = 0; i < 8; ++i) {
        first.frames(1);
        second.frames(1);
    }
    EXPECT_EQ(first.audio().deviceVoicesPlaying(), 1);
    EXPECT_EQ(second.audio().deviceVoicesPlaying(), 2);
    first.audio().setMixerLevel("Sound", -80);
    EXPECT_EQ(first.audio().deviceOutputGain(), 0.0f);
    EXPECT_EQ(second.audio().deviceOutputGain(), 1.0f);
    a.stop();
    EXPECT_EQ(second.audio().deviceVoicesPlaying(), 2);
    EXPECT_EQ(first.audio().deviceErrors() + second.audio().deviceErrors(), 0);
}

TEST(AudioDeviceOutput, TheSilentModelKeepsTheSameStateWithoutALibraryDevice) {
    AudioRig rig(AudioOutput::Silent);
    SoundSource& s = rig.source(rig.rt.assets().find<SoundClip>("impact"));
    s.play();
    EXPECT_EQ(rig.audio().output(), AudioOutput::Silent);
    EXPECT_TRUE(s.isPlaying());
    // The playing flag follows the engine's own timing, so it holds with no voice behind it.
    EXPECT_EQ(rig.audio().deviceVoicesPlaying(), 0);
    EXPECT_TRUE(rig.audio().deviceName().empty());
    rig.run(0.5);
    EXPECT_FALSE(s.isPlaying()); // the built-in impact is 0.45 s long
    EXPECT_EQ(rig.audio().deviceErrors(), 0);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
