#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Makes a wheel start at a reduced uniform scale and grow back by a fixed step each frame; at full size it
// removes itself.
class Wheel_Resize_CS : public Engine::Component {
    OAKRUN_COMPONENT(Wheel_Resize_CS, Engine::Component)
public:
    float ScaleDown_Size = 0.5f;
    float Return_Speed = 0.05f; // scale regained per frame

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Wheel_Resize_CS>& c) {
        using R = Engine::FieldRange;
        c.field("ScaleDown_Size", &Wheel_Resize_CS::ScaleDown_Size, R::above(0));
        c.field("Return_Speed", &Wheel_Resize_CS::Return_Speed, R::above(0));
    }

private:
    Engine::Handle<Engine::Node> thisTransform;
    float currentScale = 0;
};

} // namespace Brackenfold::Oakrun
