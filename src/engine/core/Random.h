#pragma once

// The game's seedable random numbers. The engine is std::mt19937_64 and the mapping from its bits to numbers
// is our own, so a seed gives the same sequence on every platform and standard library (replays and tests
// depend on that).

#include <cstdint>
#include <random>

namespace Brackenfold::Engine {

class Random {
public:
    explicit Random(uint64_t seed = 0);

    // Restarts the sequence from seed.
    void seed(uint64_t seed);
    // The seed the current sequence started from.
    uint64_t seedValue() const { return seed_; }

    // Uniform in [0, 1], both ends included (24 bits of resolution).
    float value();
    // Uniform in [min, max], both ends included; min > max gives a value in [max, min].
    float range(float min, float max);
    // Uniform in [min, max), max excluded; min when max <= min.
    int range(int min, int max);

private:
    std::mt19937_64 engine_;
    uint64_t seed_ = 0;
};

} // namespace Brackenfold::Engine
