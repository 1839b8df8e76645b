#pragma once

// Run-time description of a component class: its name, base class, factory, hooks, fields and message
// receivers. Each class declares itself with OAKRUN_COMPONENT and an optional static `describe`:
//
//     class Fuel_Tank_CS : public Engine::Component {
//         OAKRUN_COMPONENT(Fuel_Tank_CS, Engine::Component)
//     public:
//         float Capacity = 100;
//         static void describe(Engine::ClassBuilder<Fuel_Tank_CS>& c) {
//             c.field("Capacity", &Fuel_Tank_CS::Capacity, Engine::FieldRange::atLeast(0));
//             c.receive("MainBody_Destroyed_Linkage", &Fuel_Tank_CS::MainBody_Destroyed_Linkage);
//         }
//         void MainBody_Destroyed_Linkage();
//     };

#include "engine/scene/Field.h"
#include "engine/scene/Message.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

class Component;

// Which engine calls a class actually implements; the scene only schedules those.
enum HookBits : unsigned {
    kHookFrame = 1u << 0,
    kHookLateFrame = 1u << 1,
    kHookStep = 1u << 2,
    kHookBegin = 1u << 3,
    kHookPointer = 1u << 4, // takes user-interface pointer calls
};

class ClassInfo {
public:
    using Factory = std::shared_ptr<Component> (*)();
    using ReceiverFn = void (*)(Component&, const MessageArg&);

    struct Receiver {
        std::uint64_t hash;
        std::string name;
        ReceiverFn call;
    };

    const std::string& name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    // True when this class is `other` or derives from it.
    bool isA(const ClassInfo& other) const;
    // Empty for abstract classes, which the data cannot create.
    std::shared_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }
    bool canCreate() const { return factory_ != nullptr; }
    unsigned hooks() const { return hooks_; }
    // Own and inherited fields, base class first.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* findField(std::string_view fieldName) const;
    const Receiver* findReceiver(const MessageName& message) const {
        for (const Receiver& r : receivers_)
            if (r.hash == message.hash && r.name == message.text) return &r;
        return nullptr;
    }

    template <class T> static ClassInfo build(std::string name, const ClassInfo* base);

private:
    template <class T> friend class ClassBuilder;
    std::string name_;
    const ClassInfo* base_ = nullptr;
    Factory factory_ = nullptr;
    unsigned hooks_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<Receiver> receivers_;
};

template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M, class Owner> ClassBuilder& field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields_.push_back({std::move(name),
                                 &fieldTypeOf<M>(),
                                 [member](void* owner) -> void* {
                                     return &(static_cast<Owner*>(static_cast<Component*>(owner))->*member);
                                 },
                                 {}});
        return *this;
    }
    // A field whose data must lie in `range`: `c.field("Wheel_Mass", &T::Wheel_Mass, FieldRange::above(0))`.
    // The loader refuses a value outside it with an error naming the file, object, component and field, and
    // the field keeps its default (see FieldRange).
    template <class M, class Owner>
    ClassBuilder& field(std::string name, M Owner::*member, FieldRange range) {
        static_assert(detail::Rangeable<M>::value,
                      "a range is for number fields (numbers, vectors, arrays of them)");
        field(std::move(name), member);
        info_.fields_.back().range = range;
        return *this;
    }

    // A receiver: `c.receive<&T::Selected>("Selected")`. The method takes no parameter, a bool, or a pointer
    // or handle to a component class; a receiver without a parameter also runs for messages with one.
    template <auto Method> ClassBuilder& receive(std::string name);

private:
    template <auto Method> static void callReceiver(Component& target, const MessageArg& arg);
    void addReceiver(std::string name, ClassInfo::ReceiverFn fn) {
        const std::uint64_t hash = MessageName::hashOf(name);
        for (auto& r : info_.receivers_) {
            if (r.hash == hash && r.name == name) { // a subclass overrides its base's receiver
                r.call = fn;
                return;
            }
        }
        info_.receivers_.push_back({hash, std::move(name), fn});
    }

    ClassInfo& info_;
};

} // namespace Brackenfold::Engine
