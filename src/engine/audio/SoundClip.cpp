/*
 * Turns a named clip into mono float samples: loadSoundClip tries the asset folder first, then the
 * built-in synthesis, and otherwise marks the clip missing. The first attempt moves the clip out
 * of Unloaded, so later calls answer from its state without touching the disk or the log again.
 * Decoding fills a local buffer that reaches the clip through setSamples only after the file has
 * been read to its end.
 */
#include "engine/audio/SoundClip.h"

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/AssetNames.h"

#include <sndfile.h>
#include <string>
#include <system_error>
#include <vector>

namespace Brackenfold::Engine {

void SoundClip::setSamples(std::vector<float> samples, int rate) {
    // A clip made Ready here has a rate above 0, so length() can divide by it. An empty sample
    // list is still accepted and gives length 0.
    if (rate <= 0) {
        setMissing();
        return;
    }
    samples_ = std::move(samples);
    rate_ = rate;
    state_ = State::Ready;
}

void SoundClip::setMissing() {
    samples_.clear();
    rate_ = 0;
    state_ = State::Missing;
}

namespace {

// What a game sound can be; a file beyond these is refused before anything is allocated for it.
constexpr int kMaxClipChannels = 8;
constexpr int kMaxClipRate = 192000;
constexpr std::size_t kMaxClipSeconds = 600;

// Reads a sound file through libsndfile and mixes its channels down to one. Fills `error` on failure.
bool readSoundFile(const std::filesystem::path& file, std::vector<float>& samples, int& rate,
                   std::string& error) {
    // libsndfile expects the format field to be 0 when a file is opened for reading, so the struct
    // is zeroed.
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        // With no handle to ask, a null argument gets the reason of the failed open. Trailing
        // stops and spaces are then cut because the caller ends its message with its own stop.
        error = sf_strerror(nullptr);
        while (!error.empty() && (error.back() == '.' || error.back() == ' '))
            error.pop_back();
        return false;
    }
    // The header's frame count is not trusted: the file is read in chunks, mixed down as it comes, up to
    // the longest clip a game sound may be.
    bool ok = info.channels > 0 && info.samplerate > 0;
    if (!ok) error = "it has no channels or no sample rate";
    if (ok && (info.channels > kMaxClipChannels || info.samplerate > kMaxClipRate)) {
        ok = false;
        error = "it has " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.samplerate) + " Hz; a game sound has at most " +
                std::to_string(kMaxClipChannels) + " channels at " + std::to_string(kMaxClipRate) + " Hz";
    }
    if (ok) {
        const auto channels = static_cast<std::size_t>(info.channels);
        // Counted in frames, which become mono samples: 22050 Hz × 600 s allows 13,230,000.
        const std::size_t most = static_cast<std::size_t>(info.samplerate) * kMaxClipSeconds;
        constexpr std::size_t kChunk = 4096; // frames
        std::vector<float> interleaved(kChunk * channels);
        samples.clear();
        for (;;) {
            const sf_count_t got = sf_readf_float(sf, interleaved.data(), static_cast<sf_count_t>(kChunk));
            if (got <= 0) break;
            const auto read = static_cast<std::size_t>(got);
            // Tested before the chunk is added, so the limit is never exceeded in memory; a clip
            // of exactly 600 s still passes.
            if (samples.size() + read > most) {
                ok = false;
                error = "it is longer than " + std::to_string(kMaxClipSeconds) + " s";
                samples.clear();
                break;
            }
            for (std::size_t f = 0; f < read; ++f) {
                float sum = 0;
                for (std::size_t c = 0; c < channels; ++c)
                    sum += interleaved[f * channels + c];
                // Averaging keeps the mix within the range of its channels: 0.8 and 0.4 give 0.6,
                // where a plain sum would give 1.2.
                samples.push_back(sum / static_cast<float>(channels));
            }
        }
        if (ok && samples.empty()) {
            ok = false;
            error = "it holds no sound";
        }
        rate = info.samplerate;
    }
    sf_close(sf);
    return ok;
}

} // namespace

bool loadSoundClip(SoundClip& clip, const std::filesystem::path& assetRoot, Log& log) {
    if (clip.state() != SoundClip::State::Unloaded) return clip.state() == SoundClip::State::Ready;
    if (!isValidAssetName(clip.name)) {
        log.error("Sound '" + clip.name + "' is not a valid sound name.");
        clip.setMissing();
        return false;
    }
    const std::filesystem::path file = assetRoot / "sounds" / (clip.name + ".wav");
    // With an error code, a failed file query counts as no file instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        std::vector<float> samples;
        int rate = 0;
        std::string error;
        if (readSoundFile(file, samples, rate, error)) {
            clip.setSamples(std::move(samples), rate);
            return true;
        }
        // No return here: an unreadable file falls through to the built-in sound.
        log.error("Sound '" + clip.name + "': '" + file.string() + "' could not be read: " + error + ".");
    }
    std::vector<float> made = synthesiseSound(clip.name);
    if (!made.empty()) {
        clip.setSamples(std::move(made), kSynthRate);
        return true;
    }
    log.warning("Sound '" + clip.name + "' has no file sounds/" + clip.name +
                ".wav and no built-in sound; it stays silent.");
    clip.setMissing();
    return false;
}

void registerAudioAssets(AssetLibrary& assets) {
    assets.addKind<SoundClip>("sound clip", [](AssetLibrary&, const std::string& name, std::string_view) {
        auto clip = std::make_shared<SoundClip>();
        clip->name = name;
        return clip;
    });
}

} // namespace Brackenfold::Engine
