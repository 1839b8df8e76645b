#pragma once

#include "engine/scene/Handle.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {

class Drawable;
class Node;
class Scene;

// Which drawables some camera sees, and the shown / hidden calls when that changes.
//
// A Drawable is visible while it is enabled on an active object, its object has a MeshHolder with a mesh,
// and the mesh's bounds, placed by the object, meet the view volume of at least one live camera. Every
// drawable starts hidden. When a drawable turns visible, every component of its object gets onShown();
// when it stops being visible (it left every view, was disabled or deactivated, lost its mesh, or was
// destroyed while its object stays), they get onHidden(). The calls reach the components whether they are
// enabled or not, so a flag kept from them is right again when its component comes back. Hidden calls come
// before shown calls, each in tree order; receivers may move, enable or destroy things, which counts from
// the next update.
//
// Pure geometry: headless runs compute the same visibility as the window.
class VisibilityTracker {
public:
    // The aspect (width / height) of the picture the cameras fill; headless runs use 16:9.
    void update(Scene& scene, float aspect = 16.0f / 9.0f);
    bool isVisible(const Drawable& drawable) const;
    // Forgets every drawable without any call (the scene they belonged to is gone).
    void clear();

private:
    struct Entry {
        Handle<Drawable> drawable;
        Handle<Node> node;
    };
    using Index = std::vector<std::pair<const Drawable*, std::size_t>>; // sorted by address
    static bool indexed(const Index& index, const Drawable* d);

    std::vector<Entry> visible_; // tree order of the last update
    Index index_;                // into visible_; checked against the handle
    // Kept between updates so that a frame allocates nothing once the scene has settled.
    std::vector<Entry> now_;
    Index nowIndex_;
    std::vector<Handle<Node>> hidden_, shown_;
};

} // namespace Brackenfold::Engine
