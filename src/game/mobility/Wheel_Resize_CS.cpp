/*
 * Brings a wheel to full size in equal steps. The scale is held in a member and written to all
 * three axes, and a start above 1 shrinks by the same step.
 */
#include "game/mobility/Wheel_Resize_CS.h"

#include "engine/core/Vec.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"

#include <cmath>

namespace Brackenfold::Oakrun {

void Wheel_Resize_CS::onBegin() {
    thisTransform = &node();
    currentScale = ScaleDown_Size;
    transform().setLocalScale(Engine::Vec3{1, 1, 1} * currentScale);
}

void Wheel_Resize_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    // A fixed step per frame, not per second.
    if (std::fabs(1.0f - currentScale) <= Return_Speed)
        currentScale = 1.0f;
    else
        currentScale += currentScale < 1.0f ? Return_Speed : -Return_Speed;
    transform().setLocalScale(Engine::Vec3{1, 1, 1} * currentScale);
    // The exact comparison works because the last step assigns 1.0f instead of adding up to it.
    if (currentScale == 1.0f) scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
