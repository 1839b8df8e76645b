/*
 * Destroys just the component at set-up; its node stays.
 */
#include "game/weapons/Part_Recipe_00_Base_CS.h"

#include "engine/scene/Scene.h"

namespace Brackenfold::Oakrun {

void Part_Recipe_00_Base_CS::onBegin() {
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
