#pragma once

#include "engine/data/TemplateRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

#include <string>

namespace Brackenfold::Oakrun {

// Puts a copy of a template where its object stands when the scene is made (a tank on a test ground), as
// a top-level object of the scene, then removes its own object. With Use_Selected_Tank, the player's chosen
// tank (General_Settings_CS::Selected_Tank_Prefab), when one is chosen, stands there instead. A placed tank
// takes Tank_ID and Relationship for its ID_Settings_CS where they are set (not -1): one tank template
// serves as the player's and as targets of the other side. Placed_Name, when set, names the copy.
class Place_Template_CS : public Engine::Component {
    OAKRUN_COMPONENT(Place_Template_CS, Engine::Component)
public:
    Engine::TemplateRef Template;
    bool Use_Selected_Tank = false;
    std::string Placed_Name; // empty: the template's own name
    int Tank_ID = -1;        // -1: as the template says
    int Relationship = -1;   // -1: as the template says

    // The copy made at creation, if any.
    Engine::Handle<Engine::Node> Placed;

    void onCreate() override;

    static void describe(Engine::ClassBuilder<Place_Template_CS>& c) {
        c.field("Template", &Place_Template_CS::Template);
        c.field("Use_Selected_Tank", &Place_Template_CS::Use_Selected_Tank);
        c.field("Placed_Name", &Place_Template_CS::Placed_Name);
        c.field("Tank_ID", &Place_Template_CS::Tank_ID, Engine::FieldRange::atLeast(-1));
        c.field("Relationship", &Place_Template_CS::Relationship, Engine::FieldRange::between(-1, 1));
    }
};

} // namespace Brackenfold::Oakrun
