/*
 * Holds the settings of a support-wheel group as plain public data with defaults; its one declared
 * function, describe(), registers them by name. Mesh and material are held through shared pointers
 * that start out null.
 */
#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Construction record of a support-wheel (return roller) group.
class Create_SupportWheel_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_SupportWheel_CS, Engine::Component)
public:
    float Wheel_Distance = 2.7f;
    int Num = 3;
    float Spacing = 1.7f;
    float Wheel_Mass = 20;
    float Wheel_Radius = 0.21f;
    Physics_Material_Info Collider_Material;
    std::shared_ptr<Engine::Mesh> Wheel_Mesh;
    int Wheel_Materials_Num = 1;
    // Starts empty although Wheel_Materials_Num starts at 1, so the count alone does not prove
    // that an element exists.
    std::vector<std::shared_ptr<Engine::Material>> Wheel_Materials;
    std::shared_ptr<Engine::Material> Wheel_Material;
    bool Drive_Wheel = true;
    bool Wheel_Resize = false;
    float ScaleDown_Size = 0.5f;
    float Return_Speed = 0.05f;
    bool Static_Flag = false;
    float Radius_Offset = 0;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Create_SupportWheel_CS>& c);
};

} // namespace Brackenfold::Oakrun
