/*
 * Links objects into a tree and converts between the stored local placement and the derived world
 * placement. Setters write local values and mark the subtree dirty; position, rotation and
 * localToWorld bring the ancestors up to date first, then the object, and cache the result. An
 * object with a current cache therefore has current ancestors, which is what lets markDirty stop
 * early.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace Brackenfold::Engine {

int Transform::siblingIndex() const {
    const std::vector<Transform*>& list = parent_ ? parent_->children_ : node_.scene().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return; // top-level order is the scene's creation order
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the index is the final place among the siblings: moving A to 2
    // in [A, B, C] leaves [B, C], and the insert gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // The walk starts at the object itself, so setParent also refuses an object as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

bool Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return true;
    // A parent from another scene is refused as well as a cycle.
    if (newParent && (newParent->isChildOf(*this) || &newParent->node_.scene() != &node_.scene()))
        return false;
    // Read while the old parent is still linked; after the detach the same local values would give
    // another world placement.
    const Vec3 p = position();
    const Quat q = rotation();
    const Vec3 s = lossyScale();
    Transform* oldParent = parent_;
    detachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        // World scale divided by the new parent's gives the local scale: 6 under a parent of 2
        // becomes 3. Where the parent's scale is 0, the world value is kept undivided.
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {safeDiv(s.x, parentScale.x), safeDiv(s.y, parentScale.y), safeDiv(s.z, parentScale.z)};
        setPlacement(p, q);
    }
    markDirty();
    // The relinking above leaves the scene's list of top-level objects alone, so the scene is told
    // here, once links and placement are final.
    node_.scene().parentChanged(node_, oldParent);
    return true;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    parent_ = nullptr;
}

// Takes the first living child that matches at each step and never goes back to try a namesake. An
// empty path gives the object itself.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : at->children_)
            if (!c->node_.isDestroyed() && c->node_.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

void Transform::markDirty() {
    if (dirty_) return; // a dirty object's whole subtree is dirty already
    dirty_ = true;
    for (Transform* c : children_)
        c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = normalized(q);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

void Transform::setLocalPlacement(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = normalized(q);
    markDirty();
}

void Transform::updateWorld() const {
    if (!dirty_) return;
    const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->updateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = normalized(parent_->worldRotation_ * localRotation_);
        // The parent's full matrix is applied, so its scale moves the child, while the rotation
        // above is composed without any scale.
        worldPosition_ = parent_->localToWorld_.transformPoint(localPosition_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

Vec3 Transform::position() const {
    updateWorld();
    return worldPosition_;
}

Quat Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}

const Mat4& Transform::localToWorld() const {
    updateWorld();
    return localToWorld_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = scale(s, t->localScale_);
    return s;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->worldToLocal().transformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    setLocalRotation(parent_ ? inverse(parent_->rotation()) * q : q);
}

void Transform::setPlacement(const Vec3& p, const Quat& q) {
    if (parent_) {
        setLocalPlacement(parent_->worldToLocal().transformPoint(p), inverse(parent_->rotation()) * q);
    } else {
        setLocalPlacement(p, q);
    }
}

} // namespace Brackenfold::Engine
