// The live listener, the listener volume and the "Sound" mixer level in decibels.

#include "AudioFixture.h"

namespace Brackenfold::Engine::Testing {
namespace {

// Checks which listener is live and how loud the sound leaves it. The live listener follows the
// order of enabling, while the output gain is the listener volume times the gain of the "Sound"
// level. The gain tests read both the engine's value and the one handed to the device, and the
// last test carries both settings across a scene change.
TEST(SoundListenerChoice, TheListenerEnabledLastIsLiveAndTheOneBeforeTakesOverWhenItGoes) {
    AudioRig rig;
    auto* first = rig.scene->createNode("Chase camera").add<SoundListener>();
    Node& gunNode = rig.scene->createNode("Gun camera");
    auto* gun = gunNode.add<SoundListener>();
    EXPECT_TRUE(gun->isCurrent());
    EXPECT_FALSE(first->isCurrent());

    gun->setEnabled(false);
    EXPECT_EQ(rig.audio().currentListener(), first);
    gun->setEnabled(true);
    EXPECT_EQ(rig.audio().currentListener(), gun);
    first->setEnabled(false);
    first->setEnabled(true); // enabled again: it is now the last one
    EXPECT_EQ(rig.audio().currentListener(), first);

    // Destroying the live listener hands over to the gun camera, which stayed enabled throughout.
    // Once that node is inactive too, no listener is left, and frames must still run.
    rig.scene->destroyNow(first->node());
    EXPECT_EQ(rig.audio().currentListener(), gun);
    gunNode.setActive(false);
    EXPECT_EQ(rig.audio().currentListener(), nullptr);
    rig.frames(2);
}

TEST(SoundMixer, DecibelsMapToGain) {
    struct Case {
        float decibels, gain;
    };
    // Gain is 10^(dB/20), so -20 gives 0.1. The ends differ: -80 and below is exactly silent
    // instead of 0.0001, while -79.9 still follows the formula, and 40 is capped at 10 where the
    // formula gives 100. The tolerance of 1e-5 is fine enough to tell 0.0001 from silence.
    for (const Case c : {Case{0, 1}, Case{-6, 0.501187f}, Case{-20, 0.1f}, Case{6, 1.995262f}, Case{-80, 0},
                         Case{-79.9f, 1.0116e-4f}, Case{-200, 0}, Case{40, 10}}) {
        SCOPED_TRACE(c.decibels);
        EXPECT_NEAR(decibelsToGain(c.decibels), c.gain, 1e-5f);
    }
}

TEST(SoundMixer, ListenerVolumeTimesTheSoundLevelLeavesTheListener) {
    for (AudioOutput output : kBothOutputs) {
        SCOPED_TRACE(audioOutputName(output));
        AudioRig rig(output);
        AudioDevice& audio = rig.audio();
        EXPECT_EQ(audio.mixerLevel("Sound"), 0.0f);
        EXPECT_EQ(audio.outputGain(), 1.0f);

        audio.setListenerVolume(0.5f);
        EXPECT_TRUE(audio.setMixerLevel("Sound", -6));
        EXPECT_NEAR(audio.outputGain(), 0.5f * 0.501187f, 1e-5f);
        audio.open();
        // The silent model has no device gain to read and reports -1, while the engine's own gain
        // is the same on both outputs.
        const bool library = output == AudioOutput::NullOutput;
        // Set before the device opened, handed over when it did.
        EXPECT_NEAR(audio.deviceOutputGain(), library ? 0.5f * 0.501187f : -1.0f, 1e-5f);

        audio.setMixerLevel("Sound", -80); // sound off
        EXPECT_EQ(audio.outputGain(), 0.0f);
        EXPECT_EQ(audio.deviceOutputGain(), library ? 0.0f : -1.0f);
        audio.setMixerLevel("Sound", -300);
        EXPECT_EQ(audio.mixerLevel("Sound"), -80.0f);
        audio.setMixerLevel("Sound", 0); // sound on
        // Volume is clamped to the range 0 to 1, so 3 reads back as 1 and -1 silences the output.
        audio.setListenerVolume(3.0f);
        EXPECT_EQ(audio.listenerVolume(), 1.0f);
        EXPECT_EQ(audio.outputGain(), 1.0f);
        EXPECT_EQ(audio.deviceOutputGain(), library ? 1.0f : -1.0f);
        audio.setListenerVolume(-1.0f);
        EXPECT_EQ(audio.outputGain(), 0.0f);
        // Has to come before the unknown level below, which logs a warning on purpose.
        EXPECT_FALSE(rig.logHasProblems());

        EXPECT_FALSE(audio.setMixerLevel("Music", 0));
        EXPECT_FALSE(audio.mixerLevel("Music").has_value());
        EXPECT_TRUE(rig.rt.log().contains(LogLevel::Warning, "The sound mixer has no level 'Music'."));
    }
}

TEST(SoundMixer, TheListenerVolumeOutlivesTheScene) {
    AudioRig rig;
    rig.audio().setListenerVolume(0.05f); // what a fade out leaves behind
    rig.audio().setMixerLevel("Sound", -80);
    // Neither setting is reset by a new scene, so a scene that follows a fade out stays quiet
    // until something raises the volume again.
    rig.rt.newScene("Next");
    EXPECT_EQ(rig.audio().listenerVolume(), 0.05f);
    EXPECT_EQ(rig.audio().mixerLevel("Sound"), -80.0f);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
