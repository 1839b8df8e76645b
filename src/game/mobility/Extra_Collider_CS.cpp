/*
 * Does its work once, at the start: the layer stays on the node after the component goes.
 */
#include "game/mobility/Extra_Collider_CS.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Layer_Settings_CS.h"

namespace Brackenfold::Oakrun {

void Extra_Collider_CS::onBegin() {
    node().setLayer(Layer_Settings_CS::Extra_Collider_Layer);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
