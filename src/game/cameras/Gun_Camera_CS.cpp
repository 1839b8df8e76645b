#include "game/cameras/Gun_Camera_CS.h"

namespace Brackenfold::Oakrun {

void Gun_Camera_CS::onCreate() {
    Instance = this;
}

void Gun_Camera_CS::Set_Target(Engine::Transform* target) {
    targetTransform = Engine::nodeOf(target);
}

Engine::Transform* Gun_Camera_CS::Target() const {
    return Engine::transformOf(targetTransform);
}

void Gun_Camera_CS::Switch_Gun_Camera(bool isEnabled) {
    if (Engine::Camera* camera = Gun_Camera.get()) camera->setEnabled(isEnabled);
}

} // namespace Brackenfold::Oakrun
