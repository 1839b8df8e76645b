#pragma once

// Keyframe curves: piecewise cubic Hermite through keys sorted by time, used for recoil, easing and the like.

#include <cstddef>
#include <vector>

namespace Brackenfold::Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per unit of time) arriving at and leaving the key. An infinite tangent makes the segment
    // on that side stepped: it holds the earlier key's value until the next key.
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
public:
    Curve() = default;
    // Keys are sorted by time (keys sharing a time keep their order).
    explicit Curve(std::vector<Keyframe> keys);

    // No keys give 0 and a single key its value; before the first key and after the last the end values
    // hold. At a time shared by two keys the later one wins.
    float evaluate(float t) const;

    // Inserts the key in time order, after any keys at the same time, and returns its index.
    std::size_t addKey(Keyframe key);

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

} // namespace Brackenfold::Engine
