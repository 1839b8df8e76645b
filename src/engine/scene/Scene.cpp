#include "engine/scene/Scene.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneHost.h"

#include <algorithm>
#include <utility>

namespace Brackenfold::Engine {

Scene::Scene(const SceneHost* host, std::string name, int buildIndex)
    : host_(host), name_(std::move(name)), buildIndex_(buildIndex) {}

void Scene::addSystem(std::unique_ptr<SceneSystem> system) {
    if (system) systems_.push_back(std::move(system));
}

Scene::~Scene() {
    routines_.clear();
    // Free without calls: components may not reach out to a runtime that is going away.
    for (auto& n : nodes_)
        n->destroyed_ = true;
}

// ---- objects ------------------------------------------------------------------------------------------

Node& Scene::createNode(std::string name, Node* parent) {
    auto node = std::make_shared<Node>(*this, std::move(name));
    Node& n = *node;
    nodes_.push_back(std::move(node));
    if (parent && &parent->scene() == this && !parent->isDestroyed()) {
        n.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&n.transform_);
        n.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&n.transform_);
    }
    return n;
}

void Scene::parentChanged(Node& node, Transform* oldParent) {
    if (!oldParent) roots_.erase(std::find(roots_.begin(), roots_.end(), &node.transform_));
    if (!node.transform_.parent_) roots_.push_back(&node.transform_);
    const Node* p = node.parent();
    node.refreshActive(p ? p->activeInHierarchy_ : true);
    for (const std::unique_ptr<SceneSystem>& s : systems_)
        s->hierarchyChanged(node);
}

Node* Scene::find(std::string_view name) const {
    Node* found = nullptr;
    for (Transform* t : roots_) {
        t->node().visit(
            [&](Node& n) {
                if (!found && n.name() == name) found = &n;
            },
            false);
        if (found) break;
    }
    return found;
}

Node* Scene::findWithTag(std::string_view tag) const {
    Node* found = nullptr;
    visit(
        [&](Node& n) {
            if (!found && n.hasTag(tag)) found = &n;
        },
        false);
    return found;
}

std::size_t Scene::nodeCount() const {
    return static_cast<std::size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](const auto& n) { return !n->isDestroyed(); }));
}

// ---- component scheduling --------------------------------------------------------------------------------

const std::vector<Component*>& Scene::componentsOf(const ClassInfo& cls) {
    auto [it, made] = byClass_.try_emplace(&cls);
    if (made)
        for (Component* c : allComponents_)
            if (!c->destroyed_ && c->classInfo().isA(cls)) it->second.push_back(c);
    return it->second;
}

void Scene::attach(Component& c, bool create) {
    allComponents_.push_back(&c);
    for (auto& [cls, list] : byClass_)
        if (c.classInfo().isA(*cls)) list.push_back(&c);
    const unsigned hooks = c.classInfo().hooks();
    if (hooks & kHookFrame) frameList_.push_back(&c);
    if (hooks & kHookLateFrame) lateList_.push_back(&c);
    if (hooks & kHookStep) stepList_.push_back(&c);
    beginPending_.push_back(&c);
    if (!host_) return; // a template's components never run
    if (create) {
        c.created_ = true;
        c.onCreate();
        if (!c.destroyed_) setLive(c, c.isLive());
    } else {
        createPending_.push_back(&c);
    }
}

void Scene::createPending() {
    // Index loop: creation calls may add components, which run their own creation at once.
    std::vector<Component*> batch;
    batch.swap(createPending_);
    for (Component* c : batch) {
        if (c->destroyed_ || c->created_) continue;
        c->created_ = true;
        c->onCreate();
    }
    for (Component* c : batch)
        if (!c->destroyed_) setLive(*c, c->isLive());
}

void Scene::setLive(Component& c, bool live) {
    if (!c.created_ || live == c.liveNotified_) return;
    c.liveNotified_ = live;
    if (live)
        c.onEnabled();
    else
        c.onDisabled();
}

void Scene::activationChanged(Node& node) {
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.destroyed_) continue;
        if (!node.activeInHierarchy_) routines_.stopAll(c);
        setLive(c, c.isLive());
    }
}

void Scene::componentEnabledChanged(Component& c) {
    if (!c.destroyed_) setLive(c, c.isLive());
}

void Scene::runBegins() {
    if (beginPending_.empty()) return;
    const std::size_t n = beginPending_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = beginPending_[i];
        if (c->destroyed_) continue;
        if (!c->created_ || !c->isLive()) {
            beginPending_[kept++] = c;
            continue;
        }
        c->begun_ = true;
        if (c->classInfo().hooks() & kHookBegin) c->onBegin();
    }
    // Components attached by the begin calls above were appended after `n`; they wait for the next pass.
    beginPending_.erase(std::copy(beginPending_.begin() + static_cast<std::ptrdiff_t>(n), beginPending_.end(),
                                  beginPending_.begin() + static_cast<std::ptrdiff_t>(kept)),
                        beginPending_.end());
}

template <class F> void Scene::forEachHook(std::vector<Component*>& list, F&& call) {
    // Components attached during the pass are appended after `n` and not begun yet: they wait.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->begun_ && c->enabled_ && !c->destroyed_ && c->node_->activeInHierarchy_) call(*c);
    }
}

void Scene::runSteps() {
    runBegins();
    forEachHook(stepList_, [](Component& c) { c.onStep(); });
}

void Scene::runFrame() {
    runBegins();
    forEachHook(frameList_, [](Component& c) { c.onFrame(); });
}

void Scene::runLateFrame() {
    forEachHook(lateList_, [](Component& c) { c.onLateFrame(); });
}

// ---- lifetime ---------------------------------------------------------------------------------------------

void Scene::destroy(Node& node, float delay) {
    if (node.destroyed_) return;
    node.destroyPending_ = true;
    const double now = host_ ? host_->clock.time() : 0.0;
    destroyQueue_.push_back({HandleBase(&node), now + std::max(0.0f, delay)});
}

void Scene::destroy(Component& c, float delay) {
    if (c.destroyed_) return;
    c.destroyPending_ = true;
    const double now = host_ ? host_->clock.time() : 0.0;
    destroyQueue_.push_back({HandleBase(&c), now + std::max(0.0f, delay)});
}

void Scene::retire(Component& c) {
    if (c.destroyed_) return;
    setLive(c, false);
    // Cleared before the call, so that a call which destroys this component again runs no second one.
    const bool created = std::exchange(c.created_, false);
    if (created && host_) c.onDestroyed();
    routines_.stopAll(c);
    c.destroyed_ = true;
    garbage_ = true;
}

void Scene::retire(Node& n) {
    // Children first would leave a parent's components reading destroyed children in their calls; the
    // common order is the object, then its subtree, each object's components in order. The calls may change
    // the tree under way: an object they move out of it stays, one they make inside it goes with it. So the
    // subtree is walked again until a walk runs no call (64 walks at most).
    std::vector<Node*> subtree;
    bool called = true;
    for (int round = 0; called && round < 64; ++round) {
        called = false;
        subtree.clear();
        n.visit([&](Node& each) { subtree.push_back(&each); }, true);
        for (Node* each : subtree) {
            if (each != &n && !each->transform_.isChildOf(n.transform_)) continue; // moved out by a call
            for (std::size_t i = 0; i < each->components_.size(); ++i) {
                Component& c = *each->components_[i];
                if (c.destroyed_) continue;
                retire(c);
                called = true;
            }
        }
    }
    if (n.destroyed_) return; // a call destroyed this object again and finished the job
    for (Node* each : subtree)
        each->destroyed_ = true;
    if (n.transform_.parent_) {
        n.transform_.detachFromParent();
    } else if (!unloading_) {
        roots_.erase(std::find(roots_.begin(), roots_.end(), &n.transform_));
    } // unloading: the top-level list is swept once per round (one erase each would be quadratic)
    garbage_ = true;
}

void Scene::destroyNow(Node& node) {
    if (!node.destroyed_ && &node.scene() == this) retire(node);
}

void Scene::destroyNow(Component& c) {
    if (&c.node().scene() == this) retire(c);
}

void Scene::runDueDestructions() {
    const double now = host_ ? host_->clock.time() : 0.0;
    // Destruction calls may ask for more destructions; those that are due run in this same pass.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        std::vector<PendingDestroy> due;
        auto notDue = std::stable_partition(destroyQueue_.begin(), destroyQueue_.end(),
                                            [&](const PendingDestroy& d) { return d.dueTime > now; });
        if (notDue == destroyQueue_.end()) break;
        due.assign(std::make_move_iterator(notDue), std::make_move_iterator(destroyQueue_.end()));
        destroyQueue_.erase(notDue, destroyQueue_.end());
        for (PendingDestroy& d : due) {
            Object* target = d.target.object();
            if (!target) continue;
            if (auto* n = dynamic_cast<Node*>(target))
                retire(*n);
            else
                retire(static_cast<Component&>(*target));
        }
    }
    collectGarbage();
}

void Scene::collectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    auto dropDead = [](std::vector<Component*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](Component* c) { return c->destroyed_; }),
                   list.end());
    };
    dropDead(allComponents_);
    for (auto& entry : byClass_)
        dropDead(entry.second);
    dropDead(frameList_);
    dropDead(lateList_);
    dropDead(stepList_);
    dropDead(beginPending_);
    dropDead(createPending_);
    for (auto& n : nodes_) {
        if (n->destroyed_) continue;
        auto& list = n->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->destroyed_; }),
                   list.end());
    }
    // Dropping the last owner frees the objects; handles to them have read empty since their destruction.
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(), [](const auto& n) { return n->destroyed_; }),
                 nodes_.end());
}

void Scene::unload() {
    if (unloading_) return;
    unloading_ = true;
    // Destruction calls may make objects at the top level or move them there; those go too.
    for (int round = 0; round < 64 && !roots_.empty(); ++round) {
        const std::vector<Transform*> top = roots_;
        for (Transform* t : top)
            if (!t->node().destroyed_) retire(t->node());
        std::erase_if(roots_, [](const Transform* t) { return t->node().destroyed_; });
    }
    routines_.clear();
    destroyQueue_.clear();
    collectGarbage();
    unloading_ = false;
}

// ---- copies -----------------------------------------------------------------------------------------------

Node& Scene::copyTree(const Node& source, Node* parent, CopyMap& map, std::vector<Component*>& created) {
    Node& n = createNode(source.name(), parent);
    map[&source] = &n;
    n.tag_ = source.tag_;
    n.layer_ = source.layer_;
    n.activeSelf_ = source.activeSelf_;
    n.activeInHierarchy_ = source.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    n.transform_.localPosition_ = source.transform_.localPosition_;
    n.transform_.localRotation_ = source.transform_.localRotation_;
    n.transform_.localScale_ = source.transform_.localScale_;
    for (const auto& sc : source.components_) {
        if (sc->destroyed_) continue;
        std::shared_ptr<Component> c = sc->classInfo().create();
        if (!c) continue;
        c->node_ = &n;
        c->enabled_ = sc->enabled_;
        n.components_.push_back(c);
        map[sc.get()] = c.get();
        created.push_back(c.get());
    }
    for (const Transform* child : source.transform_.children_)
        if (!child->node_.destroyed_) copyTree(child->node_, &n, map, created);
    return n;
}

Node& Scene::copy(const Node& source, Node* parent) {
    return copyPlaced(source, parent, nullptr);
}

Node& Scene::copy(const Node& source, const Vec3& position, const Quat& rotation, Node* parent) {
    const std::pair<Vec3, Quat> placement{position, rotation};
    return copyPlaced(source, parent, &placement);
}

Node& Scene::copyPlaced(const Node& source, Node* parent, const std::pair<Vec3, Quat>* placement) {
    CopyMap map;
    std::vector<Component*> created;
    // A copy that goes inside its own source is built at the top level and moved in afterwards: built in
    // place, the walk over the source would meet the copy growing inside it.
    const bool insideSource = parent && parent->transform_.isChildOf(source.transform_);
    Node& root = copyTree(source, insideSource ? nullptr : parent, map, created);
    if (insideSource) root.transform_.setParent(&parent->transform_, false);
    root.transform_.markDirty();
    // Placed before the creation calls run, so that they see where the copy is.
    if (placement) root.transform_.setPlacement(placement->first, placement->second);
    std::unordered_map<const Object*, const Object*> originals;
    for (const auto& [from, to] : map)
        originals[to] = from;
    for (Component* c : created) {
        auto* original = const_cast<Component*>(static_cast<const Component*>(originals[c]));
        for (const FieldInfo& f : c->classInfo().fields())
            copyFieldValue(*f.type, f.address(c), f.address(original), map);
    }
    for (Component* c : created)
        attach(*c, false);
    createPending();
    return root;
}

} // namespace Brackenfold::Engine
