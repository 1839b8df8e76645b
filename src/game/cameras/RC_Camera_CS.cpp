#include "game/cameras/RC_Camera_CS.h"

namespace Brackenfold::Oakrun {

void RC_Camera_CS::onCreate() {
    Instance = this;
}

void RC_Camera_CS::Set_Target(Engine::Transform* target) {
    targetTransform = target ? &target->node() : nullptr;
}

Engine::Transform* RC_Camera_CS::Target() const {
    Engine::Node* n = targetTransform.get();
    return n ? &n->transform() : nullptr;
}

void RC_Camera_CS::Switch_RC_Camera() {
    Is_Enabled = !Is_Enabled;
}

} // namespace Brackenfold::Oakrun
