#pragma once

// The physics world on the Bullet library: one per scene, on the main thread. Game code talks to it through
// PhysicsWorld and the components (Body, the colliders); no library type appears here. Its implementation,
// by concept, is in bullet/ (the only place that includes the library's headers).

#include "engine/physics/PhysicsWorld.h"

#include <functional>
#include <memory>

namespace Brackenfold::Engine {

class Body;
class Collider;
class Joint;
namespace detail {
struct BodyState;
struct JointState;
} // namespace detail
class Component;
class Log;
class ComponentRegistry;

class BulletWorld final : public PhysicsWorld {
public:
    explicit BulletWorld(Scene& scene);
    ~BulletWorld() override;
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // The Bullet world of the component's scene, or nullptr when the runtime runs another world.
    static BulletWorld* of(const Component& component);

    void step(Scene& scene, float h) override;
    void afterStep(Scene& scene) override;

    bool castRay(const Vec3& origin, const Vec3& direction, float maxDistance, QueryHit& hit,
                 std::uint32_t layerMask = kAllLayers) override;
    bool castLine(const Vec3& from, const Vec3& to, QueryHit& hit,
                  std::uint32_t layerMask = kAllLayers) override;
    bool castSphere(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, QueryHit& hit,
                    std::uint32_t layerMask = kAllLayers) override;
    std::vector<Collider*> collidersInSphere(const Vec3& centre, float radius,
                                             std::uint32_t layerMask = kAllLayers) override;

    // ---- the components' side ----
    void addBody(Body& body);
    void removeBody(Body& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    // Takes the joint's frame again at the bodies' current pose and re-makes it.
    void rebuildJoint(Joint& joint);
    // Something about the bodies or colliders changed that needs the compounds re-made before the next step.
    void markDirty() { dirty_ = true; }
    // Re-makes what changed since the last step (compounds, shapes, static objects); queries call it too.
    void refresh();

    void hierarchyChanged(Node& node) override;

private:
    struct Impl;
    void syncBeforeStep();
    void captureJoint(detail::JointState& joint);
    bool makeJoint(detail::JointState& joint);
    void unmakeJoint(detail::JointState& joint);
    void makeJoints();
    void updateJoints(float h);
    void configureJoint(detail::JointState& joint, float h);
    void sweepFastBodies();
    void collectContacts();
    void recoverNonFinite(detail::BodyState& body);
    Log& log();

    std::unique_ptr<Impl> impl_;
    bool dirty_ = true;
};

// For Runtime::setPhysicsFactory.
std::unique_ptr<PhysicsWorld> makeBulletWorld(Scene& scene);

// Adds Body, the collider classes and the joint classes to a registry (for scene and template files).
void registerPhysicsComponents(ComponentRegistry& registry);

} // namespace Brackenfold::Engine
