#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Base of the recipes of a turret's pieces (Turret_Base_CS, Cannon_Base_CS, Barrel_Base_CS): the meshes,
// colliders, materials and offset the tank-building tools made the piece from. The running game never
// reads them; before its first frame a recipe removes itself, so a tank in battle carries none.
class Part_Recipe_00_Base_CS : public Engine::Component {
    OAKRUN_COMPONENT(Part_Recipe_00_Base_CS, Engine::Component)
public:
    std::shared_ptr<Engine::Mesh> Part_Mesh;
    int Colliders_Num = 0;
    std::vector<std::shared_ptr<Engine::Mesh>> Colliders_Mesh;
    std::shared_ptr<Engine::Mesh> Collider_Mesh;
    std::shared_ptr<Engine::Mesh> Sub_Collider_Mesh;
    int Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Materials;
    std::shared_ptr<Engine::Material> Part_Material;
    float Offset_X = 0;
    float Offset_Y = 0;
    float Offset_Z = 0;

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Part_Recipe_00_Base_CS>& c) {
        using R = Engine::FieldRange;
        using S = Part_Recipe_00_Base_CS;
        c.field("Part_Mesh", &S::Part_Mesh);
        c.field("Colliders_Num", &S::Colliders_Num, R::atLeast(0));
        c.field("Colliders_Mesh", &S::Colliders_Mesh);
        c.field("Collider_Mesh", &S::Collider_Mesh);
        c.field("Sub_Collider_Mesh", &S::Sub_Collider_Mesh);
        c.field("Materials_Num", &S::Materials_Num, R::atLeast(0));
        c.field("Materials", &S::Materials);
        c.field("Part_Material", &S::Part_Material);
        c.field("Offset_X", &S::Offset_X);
        c.field("Offset_Y", &S::Offset_Y);
        c.field("Offset_Z", &S::Offset_Z);
    }
};

} // namespace Brackenfold::Oakrun
