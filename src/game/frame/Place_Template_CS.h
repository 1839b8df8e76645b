#pragma once

#include "engine/data/TemplateRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace Brackenfold::Oakrun {

// Puts a copy of a template where its object stands when the scene is made (a tank on a test ground), as
// a top-level object of the scene, then removes its own object. With Use_Selected_Tank, the player's chosen
// tank (General_Settings_CS::Selected_Tank_Prefab), when one is chosen, stands there instead.
class Place_Template_CS : public Engine::Component {
    OAKRUN_COMPONENT(Place_Template_CS, Engine::Component)
public:
    Engine::TemplateRef Template;
    bool Use_Selected_Tank = false;

    // The copy made at creation, if any.
    Engine::Handle<Engine::Node> Placed;

    void onCreate() override;

    static void describe(Engine::ClassBuilder<Place_Template_CS>& c) {
        c.field("Template", &Place_Template_CS::Template);
        c.field("Use_Selected_Tank", &Place_Template_CS::Use_Selected_Tank);
    }
};

} // namespace Brackenfold::Oakrun
