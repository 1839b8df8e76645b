#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"
#include "game/mobility/RoadWheelsProp.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Construction record of a road-wheel group: arms, springs, limits and wheels the group was assembled
// from. At run time it reports the current angles of its left suspension arms.
class Create_RoadWheel_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_RoadWheel_CS, Engine::Component)
public:
    bool Fit_ST_Flag = false;
    float Sus_Distance = 2.06f;
    int Num = 6;
    float Spacing = 0.88f;
    float Sus_Length = 0.5f;
    bool Set_Individually = false;
    float Sus_Angle = 0;
    std::vector<float> Sus_Angles;
    float Sus_Anchor = 0;
    float Sus_Mass = 30;
    float Sus_Spring = 900;
    float Sus_Damper = 20;
    float Sus_Target = 30;
    float Sus_Forward_Limit = 30;
    float Sus_Backward_Limit = 30;
    std::shared_ptr<Engine::Mesh> Sus_L_Mesh;
    std::shared_ptr<Engine::Mesh> Sus_R_Mesh;
    int Sus_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Sus_Materials;
    std::shared_ptr<Engine::Material> Sus_L_Material;
    std::shared_ptr<Engine::Material> Sus_R_Material;
    float Reinforce_Radius = 0.5f;
    float Wheel_Distance = 2.7f;
    float Wheel_Mass = 30;
    float Wheel_Radius = 0.3f;
    Physics_Material_Info Collider_Material;
    std::shared_ptr<Engine::Mesh> Wheel_Mesh;
    int Wheel_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Wheel_Materials;
    std::shared_ptr<Engine::Material> Wheel_Material;
    bool Drive_Wheel = true;
    bool Use_BrakeTurn = true;
    bool Wheel_Resize = false;
    float ScaleDown_Size = 0.5f;
    float Return_Speed = 0.05f;
    bool Has_Changed = false;

    // The local Y angles of the left arms "Suspension_L_1" ... "Suspension_L_<Num>" (children of this
    // object), wrapped into (-180, 180]; 0 for a missing arm.
    RoadWheelsProp Get_Current_Angles() const;

    static void describe(Engine::ClassBuilder<Create_RoadWheel_CS>& c);
};

} // namespace Brackenfold::Oakrun
