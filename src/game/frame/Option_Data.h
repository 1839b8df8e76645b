#pragma once

#include "engine/scene/Field.h"

namespace Brackenfold::Oakrun {

// The user's options, saved between runs by field name. Every new record starts with these values.
struct Option_Data {
    int Rendering_Index = 2;  // rendering-scale step; 2 is scale 1.0
    int Target_FPS_Index = 0; // 0: full display refresh rate, 1: half of it
    bool Enable_Sound = true;
    bool Enable_FPS = true; // show the frames-per-second text
    int Spawner_Point_Index = 0;
    bool Spawner_Point_Forward = true;

    static void describe(Engine::RecordBuilder<Option_Data>& r) {
        r.field("Rendering_Index", &Option_Data::Rendering_Index)
            .field("Target_FPS_Index", &Option_Data::Target_FPS_Index)
            .field("Enable_Sound", &Option_Data::Enable_Sound)
            .field("Enable_FPS", &Option_Data::Enable_FPS)
            .field("Spawner_Point_Index", &Option_Data::Spawner_Point_Index)
            .field("Spawner_Point_Forward", &Option_Data::Spawner_Point_Forward);
    }
};

} // namespace Brackenfold::Oakrun
