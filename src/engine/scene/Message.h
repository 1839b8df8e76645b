#pragma once

#include "engine/scene/Handle.h"

#include <cstdint>
#include <string_view>

namespace Brackenfold::Engine {

class Component;

// A message name with its hash computed once, so that delivery compares integers.
struct MessageName {
    std::string_view text;
    std::uint64_t hash = 0;

    constexpr MessageName() = default;
    constexpr MessageName(std::string_view name) : text(name), hash(hashOf(name)) {} // NOLINT: implicit
    constexpr MessageName(const char* name) : MessageName(std::string_view(name)) {} // NOLINT: implicit

    static constexpr std::uint64_t hashOf(std::string_view s) {
        std::uint64_t h = 14695981039346656037ull; // FNV-1a
        for (char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return h;
    }
    friend constexpr bool operator==(const MessageName& a, const MessageName& b) {
        return a.hash == b.hash && a.text == b.text;
    }
};

// The one argument a message may carry: nothing, a bool, or a component.
class MessageArg {
public:
    enum class Kind { None, Bool, Component };

    MessageArg() = default;
    MessageArg(bool value) : kind_(Kind::Bool), bool_(value) {} // NOLINT: implicit
    MessageArg(Component* value);                               // NOLINT: implicit

    Kind kind() const { return kind_; }
    bool asBool() const { return kind_ == Kind::Bool && bool_; }
    Component* asComponent() const;

private:
    Kind kind_ = Kind::None;
    bool bool_ = false;
    HandleBase component_;
};

} // namespace Brackenfold::Engine
