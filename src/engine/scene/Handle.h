#pragma once

#include "engine/scene/Object.h"

#include <memory>

namespace Brackenfold::Engine {

// Weak reference to a scene object or component. Reads as empty once the target is destroyed; never keeps
// it alive. This is the only way a component remembers another object across frames.
class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(Object* target) { assign(target); }

    void assign(Object* target) {
        if (target && !target->isDestroyed()) {
            life_ = target->weak_from_this();
            target_ = target;
        } else {
            reset();
        }
    }
    void reset() {
        life_.reset();
        target_ = nullptr;
    }
    Object* object() const {
        return (target_ && !life_.expired() && !target_->isDestroyed()) ? target_ : nullptr;
    }
    explicit operator bool() const { return object() != nullptr; }
    // Identity comparison; an empty handle equals every other empty handle.
    friend bool operator==(const HandleBase& a, const HandleBase& b) { return a.object() == b.object(); }

private:
    std::weak_ptr<Object> life_;
    Object* target_ = nullptr;
};

template <class T> class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(T* target) : HandleBase(target) {} // NOLINT: implicit on purpose, `handle = component;`
    Handle(std::nullptr_t) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }
};

} // namespace Brackenfold::Engine
