// The step's contact events: the touching pairs read from the library's contact manifolds, and the joints
// that broke.

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {

using detail::colliderOf;
using detail::entryOf;

namespace {

// A contact point closer than this (or one the solver pushed on) counts as touching.
constexpr float kTouchSlop = 0.001f;

} // namespace

// After the library's step: the touching pairs read from the contact manifolds, compared with the last
// step's, become this step's events; the joints that broke follow them.
void BulletWorld::collectContacts() {
    Impl& w = *impl_;
    std::vector<Impl::Found>& found = w.found;
    found.clear();
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const ObjectEntry* e0 = entryOf(m->getBody0());
        const ObjectEntry* e1 = entryOf(m->getBody1());
        if (!e0 || !e1) continue;
        const bool trigger = e0->kind == ObjectEntry::Kind::Trigger || e1->kind == ObjectEntry::Kind::Trigger;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const bool touches = trigger ? pt.getDistance() <= 0
                                         : (pt.getDistance() <= kTouchSlop || pt.getAppliedImpulse() > 0);
            if (!touches) continue;
            ColliderState* c0 = colliderOf(*e0, pt.m_index0);
            ColliderState* c1 = colliderOf(*e1, pt.m_index1);
            if (!c0 || !c1 || !layers_.collides(c0->layer, c1->layer)) continue;
            const bool swap = c1->id < c0->id;
            const Impl::Key key = swap ? Impl::Key{c1->id, c0->id} : Impl::Key{c0->id, c1->id};
            found.push_back({key, &pt, swap ? c1 : c0, swap ? c0 : c1, trigger, swap});
        }
    }
    // Ordered by pair; within a pair the first point found tells about it.
    std::stable_sort(found.begin(), found.end(),
                     [](const Impl::Found& a, const Impl::Found& b) { return a.key < b.key; });
    std::vector<std::pair<Impl::Key, Impl::Touch>> now;
    now.reserve(found.size());
    for (const Impl::Found& f : found) {
        if (!now.empty() && now.back().first == f.key) continue;
        const btManifoldPoint& pt = *f.point;
        Impl::Touch t;
        t.trigger = f.trigger;
        t.first = f.first->owner;
        t.second = f.second->owner;
        t.firstBody = f.first->body ? f.first->body->owner : nullptr;
        t.secondBody = f.second->body ? f.second->body->owner : nullptr;
        t.point = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
        const Vec3 towards0 = fromBt(pt.m_normalWorldOnB); // from body 1 towards body 0
        t.normal = f.swap ? -towards0 : towards0;
        const Vec3 v0 = f.first->body && !f.trigger ? f.first->body->preSolveVelocity : Vec3{};
        const Vec3 v1 = f.second->body && !f.trigger ? f.second->body->preSolveVelocity : Vec3{};
        t.relativeVelocity = v0 - v1;
        now.emplace_back(f.key, std::move(t));
    }
    auto has = [](const std::vector<std::pair<Impl::Key, Impl::Touch>>& list, const Impl::Key& key) {
        const auto at =
            std::lower_bound(list.begin(), list.end(), key,
                             [](const auto& entry, const Impl::Key& k) { return entry.first < k; });
        return at != list.end() && at->first == key;
    };

    // Pairs that began touching, trigger pairs still overlapping, then trigger pairs no longer overlapping.
    using Kind = ContactEvent::Kind;
    std::vector<ContactEvent>& events = w.events;
    auto add = [&events](Kind kind, const Impl::Touch& t) {
        ContactEvent& e = events.emplace_back();
        e.kind = kind;
        e.first = t.first;
        e.second = t.second;
        e.firstBody = t.firstBody;
        e.secondBody = t.secondBody;
        e.point = t.point;
        e.normal = t.normal;
        e.relativeVelocity = t.relativeVelocity;
    };
    for (const auto& [key, t] : now) {
        if (!has(w.touching, key))
            add(t.trigger ? Kind::TriggerEntered : Kind::CollisionEntered, t);
        else if (t.trigger)
            add(Kind::TriggerStaying, t);
    }
    for (const auto& [key, t] : w.touching)
        if (t.trigger && !has(now, key)) add(Kind::TriggerLeft, t);
    w.touching = std::move(now);

    // Joints that broke in the step.
    for (const Handle<Joint>& j : w.broken) {
        ContactEvent& e = events.emplace_back();
        e.kind = Kind::JointBroken;
        e.joint = j;
        e.breakForce = j ? j->breakForce : 0;
    }
    w.broken.clear();
}

} // namespace Brackenfold::Engine
