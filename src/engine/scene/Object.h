#pragma once

#include <memory>

namespace Brackenfold::Engine {

// Common base of scene objects and components: shared ownership by the scene, weak handles for everyone
// else, and the destroyed mark that makes those handles read as empty.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // True once the object is gone for the game: handles read empty and look-ups skip it. The memory
    // stays until the scene's end-of-frame clean-up, so a pointer taken in this frame stays valid.
    bool isDestroyed() const { return destroyed_; }
    // True from the moment a destruction was asked for until it takes effect.
    bool isDestroyPending() const { return destroyPending_; }

protected:
    friend class Scene;
    bool destroyed_ = false;
    bool destroyPending_ = false;
};

} // namespace Brackenfold::Engine
