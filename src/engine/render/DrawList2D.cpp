/*
 * Finds image names by linear search and appends unknown ones, so an index holds until clear()
 * empties the list.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>

namespace Brackenfold::Engine {

int DrawList2D::imageIndex(const std::string& name) {
    const auto it = std::find(images.begin(), images.end(), name);
    if (it != images.end()) return static_cast<int>(it - images.begin());
    images.push_back(name);
    return static_cast<int>(images.size()) - 1;
}

} // namespace Brackenfold::Engine
