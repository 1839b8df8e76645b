/*
 * Hands the delay to the scene at start, so nothing counts down here.
 */
#include "game/weapons/Delete_Timer_CS.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace Brackenfold::Oakrun {

void Delete_Timer_CS::onBegin() {
    scene().destroy(node(), Count);
}

} // namespace Brackenfold::Oakrun
