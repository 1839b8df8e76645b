/*
 * Stores the parameters of a three-level bogie group as public data, with the same pattern of
 * count, spacing, vertical offset and mass repeated for parent arms, child arms and wheels. Counts
 * below the top level apply to each carrier, so the defaults of 2, 2 and 2 multiply to 8 wheels
 * for one row of parent arms.
 */
#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Construction record of a bogie road-wheel group (parent arms carrying child arms carrying wheels).
class Create_RoadWheel_Type89_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_RoadWheel_Type89_CS, Engine::Component)
public:
    bool Fit_ST_Flag = false;
    float Distance = 1.78f;
    int ParentArm_Num = 2;
    // The default spacings halve at each level: 1.6, 0.8, 0.4. If each pair sits centred on its
    // carrier, the 8 wheels come out evenly 0.4 apart, so changing one spacing alone breaks that
    // even pitch.
    float ParentArm_Spacing = 1.6f;
    float ParentArm_Offset_Y = 0;
    float ParentArm_Mass = 100;
    float ParentArm_LinearLimit = 0.1f;
    float ParentArm_AngleLimit = 15;
    float ParentArm_Spring = 400000;
    float ParentArm_Damper = 40000;
    std::shared_ptr<Engine::Mesh> ParentArm_L_Mesh;
    std::shared_ptr<Engine::Mesh> ParentArm_R_Mesh;
    std::shared_ptr<Engine::Material> ParentArm_L_Material;
    std::shared_ptr<Engine::Material> ParentArm_R_Material;
    int ChildArm_Num = 2;
    float ChildArm_Spacing = 0.8f;
    float ChildArm_Offset_Y = 0;
    float ChildArm_Mass = 100;
    float ChildArm_AngleLimit = 15;
    float ChildArm_Damper = 100;
    std::shared_ptr<Engine::Mesh> ChildArm_L_Mesh;
    std::shared_ptr<Engine::Mesh> ChildArm_R_Mesh;
    std::shared_ptr<Engine::Material> ChildArm_L_Material;
    std::shared_ptr<Engine::Material> ChildArm_R_Material;
    int Wheel_Num = 2;
    float Wheel_Spacing = 0.4f;
    float Wheel_Offset_Y = 0;
    float Wheel_Mass = 100;
    // A radius of 0.12 gives a diameter of 0.24, which leaves 0.16 between neighbours at the
    // default spacing of 0.4.
    float Wheel_Radius = 0.12f;
    Physics_Material_Info Wheel_Collider_Material;
    std::shared_ptr<Engine::Mesh> Wheel_Mesh;
    std::shared_ptr<Engine::Material> Wheel_Material;
    bool Drive_Wheel = true;
    bool Wheel_Resize = false;
    float ScaleDown_Size = 0.5f;
    float Return_Speed = 0.05f;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Create_RoadWheel_Type89_CS>& c);
};

} // namespace Brackenfold::Oakrun
