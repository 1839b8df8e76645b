#pragma once

#include "engine/render/Light.h"
#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Makes the scene's main light known to other components (the exhaust effects scale their opacity by its
// intensity). `Main_Light` is set in the scene, else it is the light on this object.
class Main_Light_Control_CS : public Engine::Component {
    OAKRUN_COMPONENT(Main_Light_Control_CS, Engine::Component)
public:
    Engine::Handle<Engine::Light> Main_Light;

    static inline Engine::Handle<Main_Light_Control_CS> Instance;

    void onCreate() override;

    static void describe(Engine::ClassBuilder<Main_Light_Control_CS>& c) {
        c.field("Main_Light", &Main_Light_Control_CS::Main_Light);
    }
};

} // namespace Brackenfold::Oakrun
