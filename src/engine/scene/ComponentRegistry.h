#pragma once

#include "engine/scene/ClassInfo.h"

#include <map>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

// Component classes by name, for the data loader. Filled once at start-up by the engine and the game.
class ComponentRegistry {
public:
    template <class T> void add() { add(T::staticClass()); }
    void add(const ClassInfo& cls) { classes_[cls.name()] = &cls; }
    const ClassInfo* find(std::string_view name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : it->second;
    }
    std::size_t size() const { return classes_.size(); }

private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

} // namespace Brackenfold::Engine
