#pragma once

#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>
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

// The one argument a message may carry: nothing, a bool, or a component. User-interface events bound to
// operations by name also carry an int, a float or a string.
class MessageArg {
public:
    enum class Kind { None, Bool, Int, Float, String, Component };

    MessageArg() = default;
    MessageArg(bool value) : kind_(Kind::Bool), bool_(value) {}                     // NOLINT: implicit
    MessageArg(int value) : kind_(Kind::Int), number_(value) {}                     // NOLINT: implicit
    MessageArg(float value) : kind_(Kind::Float), number_(value) {}                 // NOLINT: implicit
    MessageArg(std::string value) : kind_(Kind::String), text_(std::move(value)) {} // NOLINT: implicit
    MessageArg(const char* value) : MessageArg(std::string(value)) {}               // NOLINT: implicit
    MessageArg(Component* value);                                                   // NOLINT: implicit

    Kind kind() const { return kind_; }
    bool asBool() const { return kind_ == Kind::Bool && bool_; }
    int asInt() const { return kind_ == Kind::Int || kind_ == Kind::Float ? static_cast<int>(number_) : 0; }
    float asFloat() const {
        return kind_ == Kind::Int || kind_ == Kind::Float ? static_cast<float>(number_) : 0.0f;
    }
    const std::string& asString() const { return text_; }
    Component* asComponent() const;

private:
    Kind kind_ = Kind::None;
    bool bool_ = false;
    double number_ = 0;
    std::string text_;
    HandleBase component_;
};

} // namespace Brackenfold::Engine
