#include "game/frame/Place_Template_CS.h"

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/frame/General_Settings_CS.h"

namespace Brackenfold::Oakrun {

void Place_Template_CS::onCreate() {
    if (Use_Selected_Tank && General_Settings_CS::Selected_Tank_Prefab)
        Template = General_Settings_CS::Selected_Tank_Prefab;
    Engine::Node* source = Template ? Template->root() : nullptr;
    if (!source) {
        log().error("'Template' is not assigned in '" + node().name() + "'; nothing is placed.");
    } else {
        const Engine::Transform& here = node().transform();
        Engine::Node& placed = scene().copy(*source, here.position(), here.rotation());
        Placed = &placed;
        if (!Placed_Name.empty()) placed.setName(Placed_Name);
        if (auto* id = placed.get<ID_Settings_CS>()) {
            if (Tank_ID >= 0) id->Tank_ID = Tank_ID;
            if (Relationship >= 0) id->Relationship = Relationship;
        }
    }
    scene().destroy(node());
}

} // namespace Brackenfold::Oakrun
