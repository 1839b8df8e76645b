#include "game/frame/Light_Sync_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/MathUtil.h"

namespace Brackenfold::Oakrun {

namespace {
constexpr float kIntensitySpeed = 2.0f; // intensity units per second
}

void Light_Sync_CS::onCreate() {
    Instance = this;
}

void Light_Sync_CS::onBegin() {
    thisTransform = &node();
    thisLight = node().get<Engine::Light>();
    if (thisLight) {
        initialIntensity = thisLight->intensity;
        targetIntensity = initialIntensity;
    }
}

void Light_Sync_CS::Get_Camera_Pivot(Engine::Transform& pivot, float angle) {
    cameraPivotTransform = &pivot.node();
    offsetAngle = angle;
}

void Light_Sync_CS::Change_Lighting(float intensityRate) {
    targetIntensity = initialIntensity * intensityRate;
}

void Light_Sync_CS::onFrame() {
    // The light stands still until the first camera has announced itself. While the game is paused the
    // frame time is 0, so the intensity stands still too.
    Engine::Node* pivot = cameraPivotTransform.get();
    Engine::Node* self = thisTransform.get();
    if (!pivot || !self) return;
    const Engine::Vec3 own = self->transform().eulerAngles();
    const float yaw = pivot->transform().eulerAngles().y + offsetAngle;
    self->transform().setEulerAngles({own.x, yaw, own.z});
    if (Engine::Light* light = thisLight.get())
        light->intensity =
            Engine::moveTowards(light->intensity, targetIntensity, kIntensitySpeed * time().deltaTime());
}

} // namespace Brackenfold::Oakrun
