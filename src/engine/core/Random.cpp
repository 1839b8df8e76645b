#include "engine/core/Random.h"

namespace Brackenfold::Engine {

Random::Random(uint64_t seed) {
    this->seed(seed);
}

void Random::seed(uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
}

float Random::value() {
    // The top 24 bits over 2^24 - 1: every step is exact in float and both 0 and 1 are reachable.
    constexpr float kMax24 = 16777215.0f;
    return float(engine_() >> 40) / kMax24;
}

float Random::range(float min, float max) {
    const double v = value();
    // A weighted sum rather than min + (max - min) * v: the ends come out exactly and a span wider than
    // float's range cannot overflow. Rounding the double to float keeps the result between min and max.
    return float(double(min) * (1.0 - v) + double(max) * v);
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Reject the few lowest draws so that what remains is a whole number of spans (no modulo bias).
    const uint64_t threshold = (0 - span) % span;
    uint64_t bits = engine_();
    while (bits < threshold)
        bits = engine_();
    return int(int64_t(min) + int64_t(bits % span));
}

} // namespace Brackenfold::Engine
