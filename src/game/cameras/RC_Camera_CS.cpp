/*
 * Stores the watched point as a handle to its node, which Target() resolves back to a transform on
 * every call.
 */
#include "game/cameras/RC_Camera_CS.h"

namespace Brackenfold::Oakrun {

void RC_Camera_CS::onCreate() {
    Instance = this;
}

void RC_Camera_CS::Set_Target(Engine::Transform* target) {
    targetTransform = Engine::nodeOf(target);
}

Engine::Transform* RC_Camera_CS::Target() const {
    return Engine::transformOf(targetTransform);
}

void RC_Camera_CS::Switch_RC_Camera() {
    Is_Enabled = !Is_Enabled;
}

} // namespace Brackenfold::Oakrun
