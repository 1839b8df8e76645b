/*
 * Turns recorded contact events into virtual calls on components, in list order.
 * deliverContactEvents resolves an event's handles, picks the callback by its kind and, for a pair
 * of colliders, runs once per side with the roles swapped; callListeners then finds the listeners
 * on one object. Callbacks may destroy or disable things, so the handles are resolved again for
 * the second side and liveness is tested between calls.
 */
#include "engine/physics/ContactEvents.h"

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Node.h"

#include <memory>

namespace Brackenfold::Engine {

namespace {

// The object's components as it had them when the call began, those that listen and are live at their turn;
// none once the object is gone.
template <class F> void callListeners(Node& node, F&& call) {
    const Handle<Node> alive(&node);
    // A copy that shares ownership, so a callback that adds or removes components can't disturb
    // the loop or free the component being called.
    const std::vector<std::shared_ptr<Component>> list = node.components();
    for (const auto& c : list) {
        if (!alive) return;
        if (!c->isLive()) continue;
        // A cross-cast: ContactListener is a separate base beside Component, so a component
        // without it gives null and is passed over.
        if (auto* listener = dynamic_cast<ContactListener*>(c.get())) call(*listener);
    }
}

} // namespace

void deliverContactEvents(const std::vector<ContactEvent>& events) {
    using Kind = ContactEvent::Kind;
    for (const ContactEvent& t : events) {
        if (t.kind == Kind::JointBroken) {
            if (!t.joint) continue;
            const float force = t.breakForce;
            callListeners(t.joint->node(), [&](ContactListener& c) { c.onJointBroken(force); });
            continue;
        }
        if (t.kind != Kind::CollisionEntered) {
            for (int side = 0; side < 2; ++side) {
                Collider* own = side == 0 ? t.first.get() : t.second.get();
                Collider* other = side == 0 ? t.second.get() : t.first.get();
                if (!own || !other) break;
                callListeners(own->node(), [&](ContactListener& c) {
                    if (t.kind == Kind::TriggerEntered)
                        c.onTriggerEntered(*other);
                    else if (t.kind == Kind::TriggerStaying)
                        c.onTriggerStaying(*other);
                    else
                        c.onTriggerLeft(*other);
                });
            }
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            Collider* own = side == 0 ? t.first.get() : t.second.get();
            Collider* other = side == 0 ? t.second.get() : t.first.get();
            // If the first side's callbacks destroyed either collider, its handle is now empty and
            // the second side gets no call.
            if (!own || !other) break;
            Collision hit;
            hit.collider = other;
            hit.ownCollider = own;
            hit.body = side == 0 ? t.secondBody.get() : t.firstBody.get();
            // Stored from the first collider's view, so the second side gets it negated: (2, 0, 0)
            // reaches it as (-2, 0, 0). The normal below follows the same rule.
            hit.relativeVelocity = side == 0 ? t.relativeVelocity : -t.relativeVelocity;
            hit.point = t.point;
            hit.normal = side == 0 ? t.normal : -t.normal;
            Body* ownBody = side == 0 ? t.firstBody.get() : t.secondBody.get();
            Node& ownNode = own->node();
            callListeners(ownNode, [&](ContactListener& c) { c.onCollisionEntered(hit); });
            // With the collider on the body's own object, a second round would call the same
            // listeners twice.
            if (ownBody && &ownBody->node() != &ownNode)
                callListeners(ownBody->node(), [&](ContactListener& c) { c.onCollisionEntered(hit); });
        }
    }
}

} // namespace Brackenfold::Engine
