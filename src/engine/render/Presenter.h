#pragma once

namespace Brackenfold::Engine {

class Scene;

// Visibility and drawing at the end of a frame. The base class is the headless presenter: it draws nothing.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(Scene& /*scene*/) {}
};

} // namespace Brackenfold::Engine
