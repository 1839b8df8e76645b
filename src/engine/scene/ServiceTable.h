#pragma once

#include <unordered_map>

namespace Brackenfold::Engine {

namespace detail {
template <class T> inline constexpr char serviceTagOf = 0;
}

// The engine's services that a running scene's components reach by their type: the input, the asset
// library, the picture, the sound output, the random generator, the device. The runtime provides them; each
// layer asks only for the types it may see, so no layer below the runtime needs the runtime itself.
class ServiceTable {
public:
    template <class T> void provide(T& service) { entries_[&detail::serviceTagOf<T>] = &service; }
    // nullptr when nobody provides one.
    template <class T> T* find() const {
        const auto it = entries_.find(&detail::serviceTagOf<T>);
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const void*, void*> entries_;
};

} // namespace Brackenfold::Engine
