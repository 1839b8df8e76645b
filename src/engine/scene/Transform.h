#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec.h"

#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

class Node;

// Placement of an object in its parent's frame, and its place in the object tree. Every object has exactly
// one; world placement is derived on demand and cached until the object or an ancestor moves.
class Transform {
public:
    explicit Transform(Node& owner) : node_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Node& node() const { return node_; }

    // Tree.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Re-parents; keeps the world placement when `keepWorld`, else keeps the local one. A null parent makes
    // the object a top-level object of its scene. Refused (returns false) if it would make a cycle.
    bool setParent(Transform* newParent, bool keepWorld = true);
    bool isChildOf(const Transform& ancestor) const;
    // A descendant by a path of child names, "Hull/Turret_Base/Cannon"; nullptr when any step is missing.
    Transform* find(std::string_view path) const;
    Transform& root();

    // Local placement.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(Quat::fromEuler(degrees)); }
    void setLocalPlacement(const Vec3& p, const Quat& q);

    // World placement.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& degrees) { setRotation(Quat::fromEuler(degrees)); }
    void setPlacement(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverseAffine(); }
    Vec3 transformPoint(const Vec3& p) const { return localToWorld().transformPoint(p); }
    Vec3 inverseTransformPoint(const Vec3& p) const { return worldToLocal().transformPoint(p); }
    // Directions: rotation only; vectors: rotation and scale.
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return inverse(rotation()) * d; }
    Vec3 transformVector(const Vec3& v) const { return localToWorld().transformVector(v); }
    Vec3 inverseTransformVector(const Vec3& v) const { return worldToLocal().transformVector(v); }

private:
    friend class Node;
    friend class Scene;
    void markDirty();
    void updateWorld() const;
    void detachFromParent();

    Node& node_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Mat4 localToWorld_{};
};

} // namespace Brackenfold::Engine
