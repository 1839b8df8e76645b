#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <functional>
#include <vector>

namespace Brackenfold::Oakrun {

// A list of callbacks taking one bool, each belonging to a component. A callback whose component is gone is
// skipped (and dropped), so a subscriber that forgets to leave cannot be called after its end.
class Bool_Event {
public:
    using Callback = std::function<void(bool)>;

    void Add(Engine::Component& owner, Callback callback) {
        entries_.push_back({Engine::HandleBase(&owner), &owner, std::move(callback)});
    }
    // Removes the first callback of this owner, if there is one.
    void Remove(const Engine::Component& owner) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->key == &owner) {
                entries_.erase(it);
                return;
            }
    }
    // Calls every callback in the order of subscription.
    void Invoke(bool value) {
        const std::vector<Entry> now = entries_; // callbacks may subscribe or leave while we call
        for (const Entry& e : now)
            if (e.owner) e.callback(value);
        std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        Engine::HandleBase owner;
        const Engine::Component* key;
        Callback callback;
    };
    std::vector<Entry> entries_;
};

} // namespace Brackenfold::Oakrun
