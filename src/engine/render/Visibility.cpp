#include "engine/render/Visibility.h"

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <unordered_set>

namespace Brackenfold::Engine {

namespace {

bool seenBy(const Drawable& d, const std::vector<Frustum>& views) {
    if (!d.isLive()) return false;
    const MeshHolder* holder = d.node().get<MeshHolder>();
    if (!holder || !holder->mesh) return false;
    const Aabb world = transformBounds(holder->mesh->bounds(), d.transform().localToWorld());
    for (const Frustum& f : views)
        if (f.intersects(world)) return true;
    return false;
}

void tell(const Handle<Node>& target, bool shown) {
    Node* node = target.get();
    if (!node) return;
    // A copy: a receiver may add components to the object.
    const std::vector<std::shared_ptr<Component>> components = node->components();
    for (const auto& c : components) {
        if (c->isDestroyed()) continue;
        if (shown)
            c->onShown();
        else
            c->onHidden();
    }
}

} // namespace

void VisibilityTracker::update(Scene& scene, float aspect) {
    std::vector<Frustum> views;
    for (Component* c : scene.componentsOf(Camera::staticClass()))
        if (c->isLive()) views.push_back(static_cast<Camera*>(c)->frustum(aspect));
    if (views.empty() && visible_.empty()) return; // nothing seen before, nothing to see now

    std::vector<Entry> now;
    std::unordered_map<const Drawable*, std::size_t> nowIndex;
    for (Component* c : scene.componentsOf(Drawable::staticClass()))
        if (auto* d = static_cast<Drawable*>(c); !d->isDestroyed() && seenBy(*d, views)) {
            nowIndex.emplace(d, now.size());
            now.push_back({Handle<Drawable>(d), d->node().handle()});
        }

    // Only drawables that still exist count as seen before: a new one may sit where a freed one was.
    std::unordered_set<const Drawable*> before;
    std::vector<Handle<Node>> hidden, shown;
    for (const Entry& e : visible_) {
        const Drawable* d = e.drawable.get();
        if (d) before.insert(d);
        if (!d || !nowIndex.contains(d)) hidden.push_back(e.node);
    }
    for (const Entry& e : now)
        if (!before.contains(e.drawable.get())) shown.push_back(e.node);

    visible_ = std::move(now);
    index_ = std::move(nowIndex);
    for (const Handle<Node>& n : hidden)
        tell(n, false);
    for (const Handle<Node>& n : shown)
        tell(n, true);
}

bool VisibilityTracker::isVisible(const Drawable& drawable) const {
    const auto it = index_.find(&drawable);
    return it != index_.end() && visible_[it->second].drawable.get() == &drawable;
}

void VisibilityTracker::clear() {
    visible_.clear();
    index_.clear();
}

} // namespace Brackenfold::Engine
