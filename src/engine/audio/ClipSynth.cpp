/*
 * Computes six short sound effects from formulas, so no recordings are needed. synthesiseSound
 * picks a generator by name; the generator mixes sines and filtered noise at whatever level comes
 * out, and finish scales the result to a set peak. Levels inside a generator are thus only
 * relative to one another. Most parts are shaped by exp(-t / T), which falls to about 37% after T
 * seconds, and by attack, which ramps the start.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Brackenfold::Engine {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kRate = kSynthRate;

// A small fixed-seed generator, so that every run makes the same samples.
class Noise {
public:
    // The shifts and XORs below turn a zero state into zero again, so a seed of 0 would give a
    // constant; 1 takes its place.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in -1…1.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 4294967295. Dividing by half that maximum gives 0 to 2, and
        // taking off 1 centres it.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; the cut-off may change from sample to sample.
class LowPass {
public:
    double run(double x, double cutoffHz) {
        // The share of the gap to the input that is closed in one sample. It lies between 0 and 1
        // for a positive cut-off, so the output never overshoots its input.
        const double a = 1.0 - std::exp(-kTau * cutoffHz / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0;
};

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

// Scales to the given peak, then ramps the last few milliseconds to zero so the end does not click.
std::vector<float> finish(const std::vector<double>& raw, double peak, bool fadeEnd) {
    double top = 0;
    for (double v : raw)
        top = std::max(top, std::abs(v));
    // A loudest sample of 3.6 and a peak of 0.9 give a factor of 0.25. An all-zero clip gets 0
    // instead of a division by zero.
    const double k = top > 0 ? peak / top : 0.0;
    std::vector<float> out(raw.size());
    const std::size_t fade = fadeEnd ? std::min<std::size_t>(raw.size(), samplesFor(0.005)) : 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        double v = raw[i] * k;
        // The last sample has fromEnd 0 and becomes exactly zero; one that lies fade samples from
        // the end keeps its full level. With fade 0 the test never holds, so nothing is divided by
        // it.
        const std::size_t fromEnd = raw.size() - 1 - i;
        if (fromEnd < fade) v *= static_cast<double>(fromEnd) / static_cast<double>(fade);
        out[i] = static_cast<float>(v);
    }
    return out;
}

double attack(double t, double seconds) {
    return t < seconds ? t / seconds : 1.0;
}

// A low rumble with a firing pulse. Every periodic part has a whole number of cycles in the clip, and the
// noise is cross-faded from past the end into the start, so the clip loops without a seam.
std::vector<double> engineLoop() {
    // The loop relies on this length: in one second 30 Hz, its multiples up to 180 Hz and the 15
    // Hz pulse all complete whole cycles. Changing the length or a frequency must keep that true.
    const double length = 1.0;
    const std::size_t n = samplesFor(length);
    const std::size_t fade = samplesFor(0.1);
    constexpr double f0 = 30.0;
    constexpr std::array<double, 6> harmonic{1.0, 0.7, 0.45, 0.3, 0.2, 0.12};

    Noise noise(0xE61E);
    LowPass lp;
    std::vector<double> rough(n + fade);
    for (double& v : rough)
        v = lp.run(noise.next(), 400.0);
    // At i = 0 the value is rough[n], the one that follows rough[n - 1] in the filtered run, so
    // the jump from the last sample to the first is an ordinary step. The weight then moves over
    // to the clip's own start.
    for (std::size_t i = 0; i < fade; ++i) {
        const double w = static_cast<double>(i) / static_cast<double>(fade);
        rough[i] = rough[i] * w + rough[n + i] * (1.0 - w);
    }

    std::vector<double> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double tone = 0;
        for (std::size_t k = 0; k < harmonic.size(); ++k)
            tone += harmonic[k] *
                    std::sin(kTau * f0 * static_cast<double>(k + 1) * t + 0.7 * static_cast<double>(k));
        // The fourth power narrows the raised cosine into a pulse: it peaks at 1 but is only
        // 0.0625 where the cosine crosses zero. The tone swings between 0.6 and 1 with it.
        const double pulse = std::pow(0.5 + 0.5 * std::cos(kTau * 15.0 * t), 4.0);
        raw[i] = tone * (0.6 + 0.4 * pulse) + 3.0 * rough[i] * (0.4 + 0.6 * pulse);
    }
    return raw;
}

// A crack, a blast of noise whose brightness falls, and a low thump that sinks.
std::vector<double> cannonShot() {
    const std::size_t n = samplesFor(1.6);
    Noise noise(0xCA77);
    LowPass blast;
    std::vector<double> raw(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double white = noise.next();
        // Falls from 4000 Hz at the start to about 1660 Hz after 0.15 s, and on towards 300 Hz.
        const double cutoff = 300.0 + 3700.0 * std::exp(-t / 0.15);
        const double body = blast.run(white, cutoff) * std::exp(-t / 0.25) * attack(t, 0.003);
        // The phase is summed step by step because the pitch slides from 80 Hz towards 35 Hz.
        // Multiplying the current frequency by t would bend the pitch wrongly.
        phase += kTau * (35.0 + 45.0 * std::exp(-t / 0.2)) / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.35) * attack(t, 0.004);
        const double crack = white * std::exp(-t / 0.01);
        raw[i] = 2.5 * body + 0.8 * thump + 0.5 * crack;
    }
    return raw;
}

// A long dark roar with a sub-bass rumble and scattered crackle.
std::vector<double> explosion() {
    const std::size_t n = samplesFor(2.8);
    Noise noise(0xB00A);
    LowPass roar, roar2, crackle;
    std::vector<double> raw(n);
    double phase = 0;
    double spark = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double white = noise.next();
        const double cutoff = 150.0 + 650.0 * std::exp(-t / 0.4);
        // Two filters in a row cut the highs more steeply than one, which makes the roar dark.
        const double body =
            roar2.run(roar.run(white, cutoff), cutoff) * std::exp(-t / 0.7) * attack(t, 0.005);
        phase += kTau * (38.0 + 4.0 * std::sin(kTau * 3.0 * t)) / kRate;
        const double rumble = std::sin(phase) * std::exp(-t / 1.0) * attack(t, 0.02);
        // Each sample in the first 1.2 s has a chance of about 0.00075 of starting a crackle,
        // which then halves roughly every 138 samples. The extra draw also shifts the noise that
        // follows, so changing this condition alters the whole sound.
        if (t < 1.2 && noise.next() > 0.9985) spark = 1.0;
        spark *= 0.995;
        const double crack = crackle.run(white, 2500.0) * spark * std::exp(-t / 0.6);
        raw[i] = 6.0 * body + 0.7 * rumble + 0.8 * crack;
    }
    return raw;
}

// A short thud with a little metallic ring.
std::vector<double> impact() {
    const std::size_t n = samplesFor(0.45);
    Noise noise(0x1A9C);
    LowPass thud;
    std::vector<double> raw(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hit = thud.run(noise.next(), 1500.0) * std::exp(-t / 0.05) * attack(t, 0.002);
        phase += kTau * (90.0 + 50.0 * std::exp(-t / 0.05)) / kRate;
        const double low = std::sin(phase) * std::exp(-t / 0.08);
        const double ring =
            (0.6 * std::sin(kTau * 620.0 * t) + 0.4 * std::sin(kTau * 1130.0 * t)) * std::exp(-t / 0.12);
        raw[i] = 2.0 * hit + low + 0.25 * ring;
    }
    return raw;
}

// A falling whine with a wobble, started by a sharp click.
std::vector<double> ricochet() {
    const std::size_t n = samplesFor(0.9);
    Noise noise(0x21C0);
    LowPass body;
    std::vector<double> raw(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double sweep = 1100.0 + 2100.0 * std::exp(-t / 0.25);
        // The sweep drops from 3200 Hz towards 1100 Hz, and the inner sine moves it 3% up and down
        // 30 times a second.
        phase += kTau * sweep * (1.0 + 0.03 * std::sin(kTau * 30.0 * t)) / kRate;
        const double whine = std::sin(phase) * std::exp(-t / 0.3) * attack(t, 0.005);
        const double white = noise.next();
        // Noise minus its low-passed copy leaves the part above about 2000 Hz, which gives the
        // click its sharpness.
        const double click = (white - body.run(white, 2000.0)) * std::exp(-t / 0.008);
        raw[i] = whine + 0.8 * click;
    }
    return raw;
}

// A short bright blip.
std::vector<double> buttonClick() {
    const std::size_t n = samplesFor(0.05);
    Noise noise(0xC11C);
    std::vector<double> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        raw[i] =
            (std::sin(kTau * 1800.0 * t) + 0.15 * noise.next()) * std::exp(-t / 0.008) * attack(t, 0.0005);
    }
    return raw;
}

// These names must match the ones synthesiseSound compares with; a name listed here alone would
// yield an empty clip.
constexpr std::array<std::string_view, 6> kNames{"engine_loop", "cannon_shot", "explosion",
                                                 "impact",      "ricochet",    "button_click"};

} // namespace

std::span<const std::string_view> builtInSoundNames() {
    return kNames;
}

std::vector<float> synthesiseSound(std::string_view name) {
    // No end fade here: it would make a dip in the sound at every turn of the loop.
    if (name == "engine_loop") return finish(engineLoop(), 0.7, false);
    if (name == "cannon_shot") return finish(cannonShot(), 0.9, true);
    if (name == "explosion") return finish(explosion(), 0.9, true);
    if (name == "impact") return finish(impact(), 0.85, true);
    if (name == "ricochet") return finish(ricochet(), 0.7, true);
    if (name == "button_click") return finish(buttonClick(), 0.5, true);
    return {};
}

} // namespace Brackenfold::Engine
