#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiElements.h"

namespace Brackenfold::Oakrun {

// On the reticle image of the gun-sight overlay: the image is shown exactly while the gun sight is on, and
// scaled with the zoom so that it keeps its size against the scene. The scene's picture grows as
// tan(widest / 2) / tan(current / 2) when the field of view narrows from the sight's widest, so the
// reticle's marks keep spanning the same angles at every zoom (the plain ratio of the two angles would be
// 9 % short at 5 degrees out of 60).
class Reticle_Control_CS : public Engine::Component {
    OAKRUN_COMPONENT(Reticle_Control_CS, Engine::Component)
public:
    // The reticle's scale for a sight whose widest field of view is `widestFOV`, at `currentFOV` (degrees).
    static float Scale_For(float widestFOV, float currentFOV);

    void onBegin() override;
    void onFrame() override;

private:
    Engine::Handle<Engine::UiImage> thisImage;
};

} // namespace Brackenfold::Oakrun
