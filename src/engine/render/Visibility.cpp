/*
 * Compares what the cameras see now with what they saw at the last update and reports the
 * differences to the objects' components. Each update builds a fresh list in tree order with an
 * index sorted by address, derives the hidden and shown objects from the old and new lists, swaps
 * the lists, and only then makes the calls. Receivers therefore already find the new state in
 * isVisible().
 */
#include "engine/render/Visibility.h"

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <memory>

namespace Brackenfold::Engine {

namespace {

bool seenBy(const Drawable& d, const std::vector<Frustum>& views) {
    if (!d.isLive()) return false;
    const MeshHolder* holder = d.node().get<MeshHolder>();
    if (!holder || !holder->mesh) return false;
    // The test uses a box in world axes around the placed mesh, so a drawable can count as seen
    // when only a corner of that box is in view.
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
        // Tested at each step, since a receiver called earlier in this loop may have destroyed a
        // later component; the copied shared pointers keep the objects alive meanwhile.
        if (c->isDestroyed()) continue;
        if (shown)
            c->onShown();
        else
            c->onHidden();
    }
}

} // namespace

bool VisibilityTracker::indexed(const Index& index, const Drawable* d) {
    const auto it =
        std::lower_bound(index.begin(), index.end(), d,
                         [](const auto& entry, const Drawable* key) { return entry.first < key; });
    return it != index.end() && it->first == d;
}

void VisibilityTracker::update(Scene& scene, float aspect) {
    std::vector<Frustum> views;
    for (Component* c : scene.componentsOf(Camera::staticClass()))
        if (c->isLive()) views.push_back(static_cast<Camera*>(c)->frustum(aspect));
    // With no camera left but something seen before, the update goes on, so that those objects
    // still get their hidden calls.
    if (views.empty() && visible_.empty()) return; // nothing seen before, nothing to see now

    now_.clear();
    nowIndex_.clear();
    for (Component* c : scene.componentsOf(Drawable::staticClass()))
        if (auto* d = static_cast<Drawable*>(c); !d->isDestroyed() && seenBy(*d, views)) {
            // The size before the push is the position the new entry will take in now_.
            nowIndex_.emplace_back(d, now_.size());
            now_.push_back({Handle<Drawable>(d), d->node().handle()});
        }
    std::sort(nowIndex_.begin(), nowIndex_.end());

    // Only drawables that still exist count as seen before: a new one may sit where a freed one was (the
    // last update's handle tells).
    hidden_.clear();
    shown_.clear();
    for (const Entry& e : visible_) {
        const Drawable* d = e.drawable.get();
        if (!d || !indexed(nowIndex_, d)) hidden_.push_back(e.node);
    }
    // isVisible() still reads the last update's lists here, so this loop must run before the swap.
    for (const Entry& e : now_)
        if (!isVisible(*e.drawable.get())) shown_.push_back(e.node);

    std::swap(visible_, now_);
    std::swap(index_, nowIndex_);
    // The calls may reach this tracker again (a receiver that updates a scene): work on copies.
    const std::vector<Handle<Node>> hidden = hidden_, shown = shown_;
    for (const Handle<Node>& n : hidden)
        tell(n, false);
    for (const Handle<Node>& n : shown)
        tell(n, true);
}

bool VisibilityTracker::isVisible(const Drawable& drawable) const {
    const auto it =
        std::lower_bound(index_.begin(), index_.end(), &drawable,
                         [](const auto& entry, const Drawable* key) { return entry.first < key; });
    // The address alone may belong to a freed drawable whose place a new one took; the stored
    // handle has to lead to this very object too.
    return it != index_.end() && it->first == &drawable && visible_[it->second].drawable.get() == &drawable;
}

void VisibilityTracker::clear() {
    visible_.clear();
    index_.clear();
}

} // namespace Brackenfold::Engine
