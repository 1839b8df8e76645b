// Clips: the built-in sounds made at load, WAV files from the asset folder through libsndfile, and clips
// that have neither.

#include "AudioFixture.h"
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <fstream>
#include <sndfile.h>
#include <unistd.h>

namespace Brackenfold::Engine::Testing {
namespace {

TEST(BuiltInSounds, AreAudibleWithinRangeAndOfASaneLength) {
    for (std::string_view name : builtInSoundNames()) {
        SCOPED_TRACE(std::string(name));
        const std::vector<float> s = synthesiseSound(name);
        const double seconds = static_cast<double>(s.size()) / kSynthRate;
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 4.0);
        double peak = 0, energy = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, static_cast<double>(std::abs(v)));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, 1.0);
        EXPECT_GE(peak, 0.3);
        EXPECT_GE(std::sqrt(energy / static_cast<double>(s.size())), 0.02); // not a lone click in silence
        EXPECT_EQ(synthesiseSound(name), s);                                // the same every time
    }
    EXPECT_TRUE(synthesiseSound("no_such_sound").empty());
}

TEST(BuiltInSounds, TheEngineLoopJoinsItsEndToItsStartWithoutAJump) {
    const std::vector<float> s = synthesiseSound("engine_loop");
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
}

TEST(SoundClips, ASoundWithoutAFileIsMadeAtLoadAndPlaysForItsLength) {
    AudioRig rig;
    std::shared_ptr<SoundClip> clip = rig.rt.assets().find<SoundClip>("button_click");
    EXPECT_EQ(clip->state(), SoundClip::State::Unloaded);
    SoundSource& s = rig.source(clip);
    s.play();
    EXPECT_EQ(clip->state(), SoundClip::State::Ready);
    EXPECT_EQ(clip->rate(), kSynthRate);
    EXPECT_EQ(clip->samples(), synthesiseSound("button_click"));
    EXPECT_TRUE(s.isPlaying());
    rig.run(0.0625);
    EXPECT_FALSE(s.isPlaying()); // 50 ms
}

TEST(SoundClips, AClipWithNeitherFileNorBuiltInSoundIsSilentWithAWarning) {
    AudioRig rig;
    SoundSource& s = rig.source(rig.rt.assets().find<SoundClip>("horn"));
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.clip()->state(), SoundClip::State::Missing);
    EXPECT_TRUE(rig.rt.log().contains(
        LogLevel::Warning,
        "Sound 'horn' has no file sounds/horn.wav and no built-in sound; it stays silent."));
    s.play(); // tried once only
    EXPECT_EQ(rig.rt.log().warningCount(), 1);
}

// An asset folder of its own in the temporary folder, with a sounds/ folder.
class WavFolder : public ::testing::Test {
protected:
    WavFolder() {
        root = std::filesystem::temp_directory_path() /
               ("oakrun_audio_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "sounds");
    }
    ~WavFolder() override { std::filesystem::remove_all(root); }

    // Writes a 16-bit WAV file with libsndfile; `frames` holds `channels` values per frame.
    void writeWav(const std::string& name, const std::vector<float>& frames, int channels, int rate) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const std::filesystem::path file = root / "sounds" / (name + ".wav");
        SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
        const auto count = static_cast<sf_count_t>(frames.size()) / channels;
        ASSERT_EQ(sf_writef_float(sf, frames.data(), count), count);
        sf_close(sf);
    }

    std::filesystem::path root;
};

TEST_F(WavFolder, AStereoFileIsReadMixedDownToOneChannel) {
    constexpr int kFrames = 500; // 62.5 ms at 8000 Hz: four frames of the rig
    std::vector<float> stereo;
    for (int i = 0; i < kFrames; ++i) {
        stereo.push_back(static_cast<float>(i) / kFrames);         // left: a ramp up
        stereo.push_back(-0.5f * static_cast<float>(i) / kFrames); // right: half a ramp down
    }
    writeWav("tone", stereo, 2, 8000);

    AudioRig rig(AudioOutput::NullOutput, root);
    SoundSource& s = rig.source(rig.rt.assets().find<SoundClip>("tone"));
    s.play();
    const SoundClip& clip = *s.clip();
    ASSERT_EQ(clip.state(), SoundClip::State::Ready);
    EXPECT_EQ(clip.rate(), 8000);
    ASSERT_EQ(clip.samples().size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; i += 50)
        EXPECT_NEAR(clip.samples()[static_cast<std::size_t>(i)], 0.25f * static_cast<float>(i) / kFrames,
                    1e-4f)
            << i;
    rig.frames(3);
    EXPECT_TRUE(s.isPlaying());
    rig.frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(rig.logHasProblems());
}

TEST_F(WavFolder, AFileComesBeforeTheBuiltInSoundOfItsName) {
    writeWav("impact", std::vector<float>(1100, 0.5f), 1, 11025);
    AudioRig rig(AudioOutput::NullOutput, root);
    std::shared_ptr<SoundClip> clip = rig.rt.assets().find<SoundClip>("impact");
    ASSERT_TRUE(rig.audio().prepare(*clip));
    EXPECT_EQ(clip->rate(), 11025);
    EXPECT_EQ(clip->samples().size(), 1100u);
}

// Files whose header promises more than a game sound can be: refused with the reason, without trusting the
// header's length, and the built-in sound of the name stands in.
TEST_F(WavFolder, AFileBeyondWhatAGameSoundCanBeIsRefusedAndTheBuiltInSoundStandsIn) {
    // 42 bytes: a FLAC stream header claiming 10^8 stereo frames at 44.1 kHz, and no audio at all.
    std::string flac = "fLaC";
    flac += std::string("\x80\x00\x00\x22", 4); // the last metadata block: stream info, 34 bytes
    flac += std::string("\x10\x00\x10\x00", 4); // block sizes 4096
    flac += std::string(6, '\0');               // frame sizes unknown
    const std::uint64_t frames = 100000000;     // 36 bits
    const std::uint64_t packed =
        (std::uint64_t{44100} << 44) | (std::uint64_t{1} << 41) | (std::uint64_t{15} << 36) | frames;
    for (int i = 7; i >= 0; --i)
        flac += static_cast<char>((packed >> (8 * i)) & 0xff);
    flac += std::string(16, '\0'); // no checksum
    ASSERT_EQ(flac.size(), 42u);
    std::ofstream(root / "sounds" / "explosion.wav", std::ios::binary) << flac;
    // Ten minutes and a second at 1000 Hz: longer than any game sound.
    writeWav("impact", std::vector<float>(601 * 1000, 0.25f), 1, 1000);

    AudioRig rig(AudioOutput::NullOutput, root);
    for (const char* name : {"explosion", "impact"}) {
        std::shared_ptr<SoundClip> clip = rig.rt.assets().find<SoundClip>(name);
        ASSERT_TRUE(rig.audio().prepare(*clip)) << name << ": the built-in sound";
        EXPECT_EQ(clip->samples(), synthesiseSound(name)) << name;
    }
    const auto saidOf = [&](const std::string& name, const std::string& reason) {
        for (const LogLine& line : rig.rt.log().lines())
            if (line.level == LogLevel::Error && line.text.starts_with("Sound '" + name + "'") &&
                line.text.ends_with("could not be read: " + reason + "."))
                return true;
        return false;
    };
    EXPECT_TRUE(saidOf("explosion", "it holds no sound"));
    EXPECT_TRUE(saidOf("impact", "it is longer than 600 s"));
}

TEST_F(WavFolder, AnUnreadableFileIsAnErrorAndTheBuiltInSoundStandsIn) {
    for (const char* name : {"explosion", "horn"}) {
        std::ofstream(root / "sounds" / (std::string(name) + ".wav")) << "RIFF, but not really";
    }
    AudioRig rig(AudioOutput::NullOutput, root);
    std::shared_ptr<SoundClip> explosion = rig.rt.assets().find<SoundClip>("explosion");
    EXPECT_TRUE(rig.audio().prepare(*explosion));
    EXPECT_EQ(explosion->rate(), kSynthRate);
    const std::string file = (root / "sounds" / "explosion.wav").string();
    const auto& lines = rig.rt.log().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.level == LogLevel::Error &&
               l.text.find("'" + file + "' could not be read") != std::string::npos;
    }));

    std::shared_ptr<SoundClip> horn = rig.rt.assets().find<SoundClip>("horn");
    EXPECT_FALSE(rig.audio().prepare(*horn));
    EXPECT_EQ(horn->state(), SoundClip::State::Missing);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
