/*
 * Moves a barrel back and forth along its local Z as a routine over frames. Set-up stores the rest
 * position, from which every offset is measured, and isReady lets one cycle run at a time.
 */
#include "game/weapons/Recoil_Brake_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace Brackenfold::Oakrun {

void Recoil_Brake_CS::onBegin() {
    thisTransform = node().handle();
    initialLocalPosition = node().transform().localPosition();
    // A curve of two keys or fewer is replaced, unless the recoil length is 0 and no travel is
    // needed.
    if (Recoil_Length != 0 && Motion_Curve.size() <= 2) {
        log().warning("'Motion Curve' is not set correctly in 'Recoil_Brake_CS'.");
        // Back to full travel in the first fifth of the cycle, then a slow creep forward.
        Motion_Curve =
            Engine::Curve({{0, 0, 11, 11}, {0.2f, 1, 0.01895372f, 0.01895372f}, {1, 0, -0.02f, -0.02f}});
    }
}

void Recoil_Brake_CS::Fire_Linkage(int direction) {
    if (!isReady || !thisTransform) return;
    if (Barrel_Type == 0 || Barrel_Type == direction) startRoutine(Recoil());
}

Engine::Routine Recoil_Brake_CS::Recoil() {
    isReady = false;
    Engine::Transform& barrel = thisTransform->transform();
    Engine::Vec3 position = initialLocalPosition;
    float t = 0;
    // A Total_Time of 0 skips the loop and its division. With the curve above, a length of 0.4
    // puts the barrel 0.4 behind rest at a fifth of the cycle.
    while (t < Total_Time) {
        position.z = initialLocalPosition.z - Motion_Curve.evaluate(t / Total_Time) * Recoil_Length;
        barrel.setLocalPosition(position);
        t += time().frameDeltaTime();
        co_await Engine::Wait::nextFrame();
    }
    // Writing the stored position leaves no drift from the last sample.
    barrel.setLocalPosition(initialLocalPosition);
    isReady = true;
}

void Recoil_Brake_CS::Turret_Destroyed_Linkage() {
    stopAllRoutines();
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
