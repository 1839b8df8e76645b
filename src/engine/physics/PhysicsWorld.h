#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/SceneSystem.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Brackenfold::Engine {

class Collider;
class Node;
class Scene;

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Which pairs of layers make contacts and trigger calls: 32 x 32 switches, symmetric, all on at first.
// Queries do not use it; they take a layer mask of their own.
class LayerTable {
public:
    LayerTable() { rows_.fill(kAllLayers); }

    bool collides(int a, int b) const { return valid(a) && valid(b) && (rows_[a] >> b & 1u) != 0; }
    // Switches the pair both ways; a later call for the same pair overrides an earlier one. Layers outside
    // 0 to 31 are ignored.
    void setCollides(int a, int b, bool collide) {
        if (!valid(a) || !valid(b)) return;
        set(a, b, collide);
        set(b, a, collide);
        ++revision_;
    }
    void ignore(int a, int b) { setCollides(a, b, false); }
    // The layers that collide with `layer`, one bit each.
    std::uint32_t row(int layer) const { return valid(layer) ? rows_[layer] : 0u; }
    // The layers that collide with any layer of the set.
    std::uint32_t rowsOf(std::uint32_t layerSet) const {
        std::uint32_t out = 0;
        for (int i = 0; i < kLayerCount; ++i)
            if (layerSet >> i & 1u) out |= rows_[i];
        return out;
    }
    // Bumped by every change, so a world can tell that its pairs need filtering again.
    std::uint64_t revision() const { return revision_; }

private:
    static bool valid(int layer) { return layer >= 0 && layer < kLayerCount; }
    void set(int a, int b, bool on) {
        if (on)
            rows_[a] |= 1u << b;
        else
            rows_[a] &= ~(1u << b);
    }
    std::array<std::uint32_t, kLayerCount> rows_{};
    std::uint64_t revision_ = 0;
};

// The first thing a ray or a swept sphere meets. `collider` is valid for the current frame; keep a Handle
// to remember it longer.
struct QueryHit {
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{}; // the surface normal of the collider at the point, towards the query
    float distance = 0;
};

// The physics world of one scene, one of its systems. The runtime calls, in each physics step, after the
// components' onStep calls: `step` (forces, drag, the solver and integration over h, and the step's contact
// events), then `afterStep` (the events delivered: the trigger, collision and broken-joint calls, see
// ContactEvents.h). This base class is the null world: nothing moves by itself and queries find nothing; it
// still keeps the settings and the layer table.
class PhysicsWorld : public SceneSystem {
public:
    // A re-parented object's colliders may now belong to another body: `hierarchyChanged` follows it.

    // ---- settings (the step length is the runtime clock's fixed step) ----
    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g) { gravity_ = g; }
    // Mass-normalised kinetic energy (½v², and ½ω² for turning) below which a body may fall asleep.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float e) { sleepThreshold_ = e > 0 ? e : 0; }
    LayerTable& layers() { return layers_; }
    const LayerTable& layers() const { return layers_; }

    // ---- queries: tested against each collider's own layer, triggers never hit ----
    // A zero direction or a non-positive distance finds nothing; distances are limited to 100 km. Colliders
    // added since the last step are found; objects moved since the last step are found where they were.
    virtual bool castRay(const Vec3& /*origin*/, const Vec3& /*direction*/, float /*maxDistance*/,
                         QueryHit& /*hit*/, std::uint32_t /*layerMask*/ = kAllLayers) {
        return false;
    }
    // The first collider on the segment from `from` to `to` (the hit distance is measured from `from`). A
    // segment of zero length finds nothing.
    virtual bool castLine(const Vec3& /*from*/, const Vec3& /*to*/, QueryHit& /*hit*/,
                          std::uint32_t /*layerMask*/ = kAllLayers) {
        return false;
    }
    // A sphere swept from `origin` along `direction`; colliders it overlaps at the start are not reported.
    virtual bool castSphere(const Vec3& /*origin*/, float /*radius*/, const Vec3& /*direction*/,
                            float /*maxDistance*/, QueryHit& /*hit*/,
                            std::uint32_t /*layerMask*/ = kAllLayers) {
        return false;
    }
    // Every collider touching the sphere, each once, in the order the colliders were enabled.
    virtual std::vector<Collider*> collidersInSphere(const Vec3& /*centre*/, float /*radius*/,
                                                     std::uint32_t /*layerMask*/ = kAllLayers) {
        return {};
    }

protected:
    Vec3 gravity_{0, -9.81f, 0};
    float sleepThreshold_ = 0.005f;
    LayerTable layers_;
};

} // namespace Brackenfold::Engine
