#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// On a tablet, shrinks its element and lifts it once; then removes itself on every device.
class UI_Adjuster_CS : public Engine::Component {
    OAKRUN_COMPONENT(UI_Adjuster_CS, Engine::Component)
public:
    float adjustScale = 0.8f;
    float adjustHeight = 0;

    void onBegin() override;

    static void describe(Engine::ClassBuilder<UI_Adjuster_CS>& c) {
        c.field("adjustScale", &UI_Adjuster_CS::adjustScale);
        c.field("adjustHeight", &UI_Adjuster_CS::adjustHeight);
    }
};

} // namespace Brackenfold::Oakrun
