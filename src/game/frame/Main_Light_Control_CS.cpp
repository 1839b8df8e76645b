/*
 * Publishes this component through Instance, after filling an unset Main_Light from its node.
 */
#include "game/frame/Main_Light_Control_CS.h"

#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

void Main_Light_Control_CS::onCreate() {
    if (!Main_Light) Main_Light = node().get<Engine::Light>();
    Instance = this;
}

} // namespace Brackenfold::Oakrun
