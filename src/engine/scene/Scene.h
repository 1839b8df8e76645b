#pragma once

#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneSystem.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Brackenfold::Engine {

class Services;
struct SceneHost;

// One scene: its objects, the components scheduled for the engine calls, its routines and the destructions
// that are due. A scene without a runtime is a container (a loaded template): its components are created
// and hold their field values, but no engine call ever reaches them.
class Scene {
public:
    Scene(const SceneHost* host, std::string name, int buildIndex = -1);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Frees the objects without calling anyone; `unload()` first for an orderly end.
    ~Scene();

    // Only while the scene runs (hasRuntime), never for a template.
    const SceneHost& host() const { return *host_; }
    bool hasRuntime() const { return host_ != nullptr; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // ---- objects ----
    Node& createNode(std::string name, Node* parent = nullptr);
    // Top-level objects in order.
    const std::vector<Transform*>& roots() const { return roots_; }
    // The first active object with this name, in tree order.
    Node* find(std::string_view name) const;
    Node* findWithTag(std::string_view tag) const;
    // Every component of a class (or a subclass), in tree order; inactive objects only when asked.
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const;
    std::size_t nodeCount() const;
    // Every component of a class or a subclass, in creation order, inactive and disabled ones included.
    // Kept up to date as components come and go, so that per-frame users need not walk the tree; a component
    // destroyed during this frame stays listed until the frame's end (check isDestroyed()).
    const std::vector<Component*>& componentsOf(const ClassInfo& cls);

    // Visits every object in tree order.
    template <class F> void visit(F&& f, bool includeInactive = true) const;

    // Copies an object with all its components (their registered field values and enabled flags) and its
    // children, from this scene or any other (a template). References that pointed inside the copied tree
    // point at the copies; references outside stay as they were. The copy's creation calls run before this
    // returns. With a placement, the copy's world placement is set; without, it keeps the source's local one.
    Node& copy(const Node& source, Node* parent = nullptr);
    Node& copy(const Node& source, const Vec3& position, const Quat& rotation, Node* parent = nullptr);

    // ---- lifetime ----
    // At the end of this frame, or after `delay` scaled seconds. Destroying an object destroys its subtree.
    void destroy(Node& node, float delay = 0);
    void destroy(Component& component, float delay = 0);
    // At once: the calls run now and handles read empty from now on.
    void destroyNow(Node& node);
    void destroyNow(Component& component);

    RoutineScheduler& routines() { return routines_; }

    // ---- systems (the runtime gives every scene it runs a physics world; a template has none) ----
    void addSystem(std::unique_ptr<SceneSystem> system);
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }
    // The first system of that class, or nullptr.
    template <class T> T* system() const;

    // ---- engine side ----
    // Registers a component added to a node of this scene; runs its creation call when `create` is set.
    void attach(Component& component, bool create);
    // Runs the creation calls of components attached without them, in attach order (scene loading).
    void createPending();
    void runSteps();           // one physics-step pass: begin calls due, then every onStep
    void runFrame();           // begin calls due, then every onFrame
    void runLateFrame();       // every onLateFrame
    void runDueDestructions(); // destructions that are due, then the memory of destroyed objects
    // Disables and destroys everything in an orderly way: onDisabled, onDestroyed, routines ended.
    void unload();

    // Activation bookkeeping, called by Node.
    void activationChanged(Node& node);
    void componentEnabledChanged(Component& component);
    void parentChanged(Node& node, Transform* oldParent);

private:
    struct PendingDestroy {
        HandleBase target;
        double dueTime;
    };

    void runBegins();
    void setLive(Component& c, bool live);
    void retire(Component& c);
    void retire(Node& n);
    void collectGarbage();
    Node& copyTree(const Node& source, Node* parent, CopyMap& map, std::vector<Component*>& created);
    Node& copyPlaced(const Node& source, Node* parent, const std::pair<Vec3, Quat>* placement);
    template <class F> void forEachHook(std::vector<Component*>& list, F&& call);

    const SceneHost* host_; // null for a template
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneSystem>> systems_; // declared first: they outlive the objects
    std::vector<std::shared_ptr<Node>> nodes_;          // creation order; owns every object
    std::vector<Transform*> roots_;
    std::vector<Component*> allComponents_; // creation order
    std::vector<Component*> frameList_, lateList_, stepList_, beginPending_, createPending_;
    std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass_;
    std::vector<PendingDestroy> destroyQueue_;
    RoutineScheduler routines_;
    bool garbage_ = false;
    bool unloading_ = false;
};

template <class T> T* Scene::system() const {
    for (const std::unique_ptr<SceneSystem>& s : systems_)
        if (auto* found = dynamic_cast<T*>(s.get())) return found;
    return nullptr;
}

template <class F> void Scene::visit(F&& f, bool includeInactive) const {
    const std::vector<Transform*> top = roots_;
    for (Transform* t : top)
        t->node().visit(f, includeInactive);
}

template <class T> std::vector<T*> Scene::findAll(bool includeInactive) const {
    std::vector<T*> out;
    visit(
        [&](Node& n) {
            if (includeInactive || n.activeInHierarchy()) n.getAll<T>(out);
        },
        includeInactive);
    return out;
}

} // namespace Brackenfold::Engine
