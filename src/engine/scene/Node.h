#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Message.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

class Scene;

// Tags the engine knows by name.
namespace Tags {
inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view Finish = "Finish";
} // namespace Tags

// An object of a scene: a name, a tag, a layer, an active flag, a transform and an ordered list of
// components. Owned by its scene; everyone else keeps a Handle<Node>.
class Node final : public Object {
public:
    Node(Scene& scene, std::string name);
    ~Node() override;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Node* parent() const;
    Handle<Node> handle() { return Handle<Node>(this); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    // 0 to 31; setting it changes this object only, not its children. Out-of-range values are refused.
    int layer() const { return layer_; }
    bool setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Path of names from the top of the tree, "Tank/Hull/Turret", for messages about this object.
    std::string path() const;

    // ---- components ----
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    template <class T> T* add() { return static_cast<T*>(add(T::staticClass())); }
    // Creates a component of the class and runs its creation call at once (the loader passes `create` false
    // and runs the creation calls of a whole file together); nullptr for abstract classes.
    Component* add(const ClassInfo& cls, bool create = true);

    // Look-ups, all in tree order (this object first, then the children depth-first in sibling order).
    // Asking for a base class finds its subclasses. Destroyed components are skipped.
    template <class T> T* get() const;
    template <class T> void getAll(std::vector<T*>& out) const;
    Component* get(const ClassInfo& cls) const;
    // This object, then its parent, and so on up.
    template <class T> T* findInParents(bool includeInactive = false) const;
    // This object and its descendants; inactive objects only when asked.
    template <class T> T* findInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> findAllInChildren(bool includeInactive = false) const;
    // A descendant by a path of child names.
    Node* findChild(std::string_view path) const;

    // ---- messages ----
    // To the components of this object only.
    void send(const MessageName& message, const MessageArg& arg = {});
    // To the components of this object and of every object below it.
    void broadcast(const MessageName& message, const MessageArg& arg = {});

    // Visits this object and its descendants in tree order.
    template <class F> void visit(F&& f, bool includeInactive = true);

private:
    friend class Scene;
    friend class Transform;
    void refreshActive(bool parentActive);
    template <class T, class F> bool forEachInChildren(F&& f, bool includeInactive) const;

    Scene* scene_;
    Transform transform_;
    std::string name_;
    std::string tag_{Tags::Untagged};
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::vector<std::shared_ptr<Component>> components_;
};

// The object a transform belongs to, or null for no transform.
inline Node* nodeOf(Transform* transform) {
    return transform ? &transform->node() : nullptr;
}

// The transform of the object a handle names, or null once the object is gone.
inline Transform* transformOf(const Handle<Node>& node) {
    Node* n = node.get();
    return n ? &n->transform() : nullptr;
}

// ---- templates --------------------------------------------------------------------------------------

template <class T> T* Node::get() const {
    for (const auto& c : components_)
        if (!c->isDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> void Node::getAll(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->isDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T> T* Node::findInParents(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const Node& n = t->node();
        if (!includeInactive && !n.activeInHierarchy()) continue;
        if (T* found = n.get<T>()) return found;
    }
    return nullptr;
}

template <class T, class F> bool Node::forEachInChildren(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (isDestroyed()) return true;
    for (const auto& c : components_)
        if (!c->isDestroyed())
            if (T* t = dynamic_cast<T*>(c.get()))
                if (!f(t)) return false;
    for (std::size_t i = 0; i < transform_.childCount(); ++i)
        if (!transform_.child(i)->node().forEachInChildren<T>(f, includeInactive)) return false;
    return true;
}

template <class T> T* Node::findInChildren(bool includeInactive) const {
    T* found = nullptr;
    forEachInChildren<T>(
        [&](T* t) {
            found = t;
            return false;
        },
        includeInactive);
    return found;
}

template <class T> std::vector<T*> Node::findAllInChildren(bool includeInactive) const {
    std::vector<T*> all;
    forEachInChildren<T>(
        [&](T* t) {
            all.push_back(t);
            return true;
        },
        includeInactive);
    return all;
}

template <class F> void Node::visit(F&& f, bool includeInactive) {
    if (isDestroyed() || (!includeInactive && !activeInHierarchy_)) return;
    f(*this);
    for (std::size_t i = 0; i < transform_.childCount(); ++i)
        transform_.child(i)->node().visit(f, includeInactive);
}

} // namespace Brackenfold::Engine
