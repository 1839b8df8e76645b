/*
 * Implements a scene object's activation, component list and message delivery. An activation
 * change is worked out from the parent's effective state and passed down the tree, and the scene
 * is told of each object whose state flips. New components are stored here and then handed to the
 * scene for scheduling. Messages go to the live components whose class has a receiver for them, on
 * one object or a whole subtree.
 */
#include "engine/scene/Node.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

namespace Brackenfold::Engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), transform_(*this), name_(std::move(name)) {}

Node::~Node() = default;

Node* Node::parent() const {
    return transform_.parent() ? &transform_.parent()->node() : nullptr;
}

bool Node::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        if (scene_->hasRuntime())
            scene_->host().log.error("Layer " + std::to_string(layer) + " of '" + path() +
                                     "' is outside 0 to 31; the layer stays " + std::to_string(layer_) + ".");
        return false;
    }
    layer_ = layer;
    return true;
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Node* p = parent();
    refreshActive(p ? p->activeInHierarchy_ : true);
}

void Node::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend on this result alone, so an unchanged one ends the walk: activating an
    // object under an inactive parent only records its own flag.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // The flag is already updated, because the scene reads it to decide whether to stop routines.
    scene_->activationChanged(*this);
    for (std::size_t i = 0; i < transform_.childCount(); ++i)
        transform_.child(i)->node().refreshActive(now);
}

std::string Node::path() const {
    std::string out = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        out = t->node().name() + "/" + out;
    return out;
}

Component* Node::add(const ClassInfo& cls, bool create) {
    std::shared_ptr<Component> c = cls.create();
    if (!c) return nullptr;
    // attach may run onCreate at once, so the owner and the list entry must be set before it.
    c->node_ = this;
    components_.push_back(c);
    scene_->attach(*c, create);
    return c.get();
}

Component* Node::get(const ClassInfo& cls) const {
    for (const auto& c : components_)
        if (!c->isDestroyed() && c->classInfo().isA(cls)) return c.get();
    return nullptr;
}

Node* Node::findChild(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? &t->node() : nullptr;
}

namespace {

void deliver(Node& n, const MessageName& message, const MessageArg& arg) {
    if (n.isDestroyed()) return;
    // Index loop: a receiver may add components to this object while we walk it.
    for (std::size_t i = 0; i < n.components().size(); ++i) {
        // The size is read anew each turn, so a component added by a receiver gets this message
        // too.
        Component* c = n.components()[i].get();
        if (c->isDestroyed()) continue;
        if (const ClassInfo::Receiver* r = c->classInfo().findReceiver(message)) r->call(*c, arg);
    }
}

void collect(Node& n, std::vector<Node*>& out) {
    out.push_back(&n);
    for (std::size_t i = 0; i < n.transform().childCount(); ++i)
        collect(n.transform().child(i)->node(), out);
}

} // namespace

void Node::send(const MessageName& message, const MessageArg& arg) {
    deliver(*this, message, arg);
}

void Node::broadcast(const MessageName& message, const MessageArg& arg) {
    // The tree is collected first: receivers may re-parent or destroy objects during delivery. Destroyed
    // objects keep their memory until the end of the frame, so the collected pointers stay valid.
    std::vector<Node*> reached;
    reached.reserve(64);
    collect(*this, reached);
    for (Node* n : reached)
        deliver(*n, message, arg);
}

} // namespace Brackenfold::Engine
