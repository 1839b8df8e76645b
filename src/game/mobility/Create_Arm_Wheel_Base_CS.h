/*
 * Holds the parameters that a sprocket or idler group has in common, as plain public data with no
 * behaviour beyond describing itself. The member initialisers run first and the derived
 * constructor then overwrites the arm distance, length, angle and wheel radius, so the zeros given
 * to those four here are placeholders.
 */
#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// The fields that the sprocket-wheel and idler-wheel records share (each sets its own defaults for the arm
// and the wheel radius).
class Create_Arm_Wheel_Base_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_Arm_Wheel_Base_CS, Engine::Component)
public:
    bool Static_Flag = false;
    float Radius_Offset = 0;
    bool Invisible_Physics_Wheel = false;
    bool Arm_Flag = false;
    float Arm_Distance = 0;
    float Arm_Length = 0;
    float Arm_Angle = 0;
    std::shared_ptr<Engine::Mesh> Arm_L_Mesh;
    std::shared_ptr<Engine::Mesh> Arm_R_Mesh;
    // Kept apart from the size of the list below, which starts empty while this starts at 1, so
    // code that indexes the list must check its size.
    int Arm_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Arm_Materials;
    std::shared_ptr<Engine::Material> Arm_L_Material;
    std::shared_ptr<Engine::Material> Arm_R_Material;
    float Wheel_Distance = 2.7f;
    float Wheel_Mass = 30;
    // A derived record has to set this, because describe accepts only radii above 0; the existing
    // ones use 0.375 and 0.35.
    float Wheel_Radius = 0;
    Physics_Material_Info Collider_Material;
    std::shared_ptr<Engine::Mesh> Wheel_Mesh;
    int Wheel_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Wheel_Materials;
    std::shared_ptr<Engine::Material> Wheel_Material;
    bool Drive_Wheel = true;
    bool Wheel_Resize = true;
    float ScaleDown_Size = 0.7f;
    float Return_Speed = 0.05f;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Create_Arm_Wheel_Base_CS>& c);
};

} // namespace Brackenfold::Oakrun
