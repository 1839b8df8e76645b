#pragma once

#include "engine/scene/ClassInfo.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Message.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/ServiceTable.h"

#include <string>
#include <tuple>
#include <type_traits>

namespace Brackenfold::Engine {

class Clock;
class Log;
class Node;
class Services;
class Scene;
class Transform;
struct PointerEvent;

// Declares a component class to the engine: its run-time class description and base class.
#define OAKRUN_COMPONENT(ClassName, BaseName)                                                                \
public:                                                                                                      \
    using Super = BaseName;                                                                                  \
    static const ::Brackenfold::Engine::ClassInfo& staticClass() {                                           \
        static const ::Brackenfold::Engine::ClassInfo info =                                                 \
            ::Brackenfold::Engine::ClassInfo::build<ClassName>(#ClassName, &BaseName::staticClass());        \
        return info;                                                                                         \
    }                                                                                                        \
    const ::Brackenfold::Engine::ClassInfo& classInfo() const override {                                     \
        return staticClass();                                                                                \
    }                                                                                                        \
    friend class ::Brackenfold::Engine::ClassInfo;                                                           \
                                                                                                             \
private:

// Base of every behaviour attached to a scene object.
//
// The engine calls, in this order over a component's life:
//   onCreate     when the object is created or the component added (for a copy, before the copy returns);
//   onEnabled    whenever it becomes enabled on an active object (right after onCreate if it already is;
//                for a loaded file or a copy, once every creation call of the batch has run);
//   onBegin      once, before its first physics-step or per-frame call, while enabled and active;
//   onStep       every physics step;  onFrame every frame;  onLateFrame every frame after all onFrame calls;
//   onDisabled   whenever it stops being enabled and active, also on destruction and scene unload;
//   onDestroyed  once, when it is destroyed or its scene unloaded.
// Only the calls a class overrides are scheduled. Game code never calls these itself.
class Component : public Object {
public:
    static const ClassInfo& staticClass();
    virtual const ClassInfo& classInfo() const { return staticClass(); }

    Node& node() const { return *node_; }
    Transform& transform() const;
    Scene& scene() const;
    // What the game's components reach of the engine while the scene runs (runtime/Services.h); the engine's
    // own components reach their services by type instead.
    Services& services() const;
    // A service of the running scene by its type (see ServiceTable); nullptr in a template or when nobody
    // provides one.
    template <class T> T* service() const {
        const ServiceTable* table = serviceTable();
        return table ? table->find<T>() : nullptr;
    }
    const ServiceTable* serviceTable() const;
    const Clock& time() const;
    Log& log() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isLive() const;
    Handle<Component> handle() { return Handle<Component>(this); }

    // Routines (see Routine.h). A routine started by name can be stopped by that name.
    bool startRoutine(Routine routine) { return startRoutine({}, std::move(routine)); }
    bool startRoutine(std::string name, Routine routine);
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;

    // Engine calls.
    virtual void onCreate() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onBegin() {}
    virtual void onStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onDestroyed() {}
    // Visibility and application calls.
    virtual void onShown() {}
    virtual void onHidden() {}
    virtual void onAppPaused(bool /*paused*/) {}
    virtual void onAppQuitting() {}
    // User-interface pointer calls: a finger (or the mouse) went down on this object's element or an element
    // below it that handles none; it moved while it holds the element; it went up, wherever it lifted.
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerMove(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}

private:
    friend class Scene;
    friend class Node;
    Node* node_ = nullptr; // the owning object; it outlives its components
    bool enabled_ = true;
    bool created_ = false;      // onCreate has run
    bool begun_ = false;        // onBegin has run (or the class has none and the component is scheduled)
    bool liveNotified_ = false; // onEnabled ran and onDisabled has not since
};

// ---- class descriptions -------------------------------------------------------------------------------

namespace detail {

template <class F> struct MethodTraits;
template <class O, class... A> struct MethodTraits<void (O::*)(A...)> {
    using Owner = O;
    static constexpr std::size_t arity = sizeof...(A);
    using First = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A..., void>>>;
};

// True when an engine call (a pointer such as `&T::onFrame`) is overridden below Component: the pointer's
// class is then the overriding class instead of Component.
template <class F> struct DeclaringClass;
template <class O, class... A> struct DeclaringClass<void (O::*)(A...)> { using type = O; };
template <class F> constexpr bool overrides(F) {
    return !std::is_same_v<typename DeclaringClass<F>::type, Component>;
}

template <class T>
concept Describes = requires(ClassBuilder<T>& b) {
    T::describe(b);
};

} // namespace detail

template <class T> ClassInfo ClassInfo::build(std::string name, const ClassInfo* base) {
    static_assert(std::is_base_of_v<Component, T>);
    ClassInfo info;
    info.name_ = std::move(name);
    info.base_ = base;
    if (base) {
        info.fields_ = base->fields_;
        info.receivers_ = base->receivers_;
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.factory_ = +[]() -> std::shared_ptr<Component> { return std::make_shared<T>(); };
    if constexpr (detail::overrides(&T::onFrame)) info.hooks_ |= kHookFrame;
    if constexpr (detail::overrides(&T::onLateFrame)) info.hooks_ |= kHookLateFrame;
    if constexpr (detail::overrides(&T::onStep)) info.hooks_ |= kHookStep;
    if constexpr (detail::overrides(&T::onBegin)) info.hooks_ |= kHookBegin;
    if constexpr (detail::overrides(&T::onPointerDown) || detail::overrides(&T::onPointerUp))
        info.hooks_ |= kHookPointer;
    if constexpr (detail::Describes<T>) {
        ClassBuilder<T> builder(info);
        T::describe(builder);
    }
    return info;
}

template <class T> template <auto Method> ClassBuilder<T>& ClassBuilder<T>::receive(std::string name) {
    addReceiver(std::move(name), &callReceiver<Method>);
    return *this;
}

template <class T>
template <auto Method>
void ClassBuilder<T>::callReceiver(Component& target, const MessageArg& arg) {
    using Traits = detail::MethodTraits<decltype(Method)>;
    using Owner = typename Traits::Owner;
    static_assert(std::is_base_of_v<Owner, T>, "the receiver must be a method of the class or its base");
    auto& self = static_cast<Owner&>(target);
    if constexpr (Traits::arity == 0) {
        (self.*Method)();
    } else {
        static_assert(Traits::arity == 1, "a receiver takes at most one parameter");
        using A = typename Traits::First;
        if constexpr (std::is_same_v<A, bool>) {
            (self.*Method)(arg.asBool());
        } else if constexpr (std::is_same_v<A, int>) {
            (self.*Method)(arg.asInt());
        } else if constexpr (std::is_same_v<A, float>) {
            (self.*Method)(arg.asFloat());
        } else if constexpr (std::is_same_v<A, std::string>) {
            (self.*Method)(arg.asString());
        } else if constexpr (std::is_pointer_v<A>) {
            using P = std::remove_cv_t<std::remove_pointer_t<A>>;
            static_assert(std::is_base_of_v<Component, P>);
            (self.*Method)(dynamic_cast<P*>(arg.asComponent()));
        } else {
            using P = typename detail::IsHandle<A>::Target;
            static_assert(std::is_base_of_v<Component, P>);
            (self.*Method)(A(dynamic_cast<P*>(arg.asComponent())));
        }
    }
}

} // namespace Brackenfold::Engine
