/*
 * Keeps the construction parameters of a steered-wheel group as public data, grouped from the
 * shaft outward to the hubs and wheels, with the steering settings last. The initialisers give a
 * new record its starting values, all of which lie inside the ranges set in describe. Meshes start
 * as null pointers and material lists start empty, so a reader must allow for both.
 */
#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Construction record of a steered-wheel group: shaft, hubs and wheels with their springs.
class Create_SteeredWheel_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_SteeredWheel_CS, Engine::Component)
public:
    float Shaft_Mass = 300;
    std::shared_ptr<Engine::Mesh> Shaft_Mesh;
    // Starts at 1 although the list below starts empty; the same holds for the hub and wheel
    // counts, so loops should be bounded by the list's own size.
    int Shaft_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Shaft_Materials;
    float Shaft_Collider_Radius = 0.5f;
    float Sus_Vertical_Range = 0.1f;
    float Sus_Vertical_Spring = 100000;
    float Sus_Vertical_Damper = 250;
    float Sus_Torsion_Range = 20;
    float Sus_Torsion_Spring = 100000;
    float Sus_Torsion_Damper = 250;
    float Sus_Anchor_Offset_Y = 0;
    float Sus_Anchor_Offset_Z = 0;
    float Hub_Distance = 1.4f;
    float Hub_Offset_Y = 0;
    float Hub_Offset_Z = 0;
    float Hub_Mass = 50;
    float Hub_Spring = 2000;
    std::shared_ptr<Engine::Mesh> Hub_Mesh_L;
    std::shared_ptr<Engine::Mesh> Hub_Mesh_R;
    int Hub_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Hub_Materials;
    float Hub_Anchor_Offset_X = 0;
    float Hub_Anchor_Offset_Z = 0;
    float Hub_Collider_Radius = 0.15f;
    // By default this exceeds Hub_Distance by 0.24 (1.64 against 1.4), so changing either one
    // alters the gap between them.
    float Wheel_Distance = 1.64f;
    float Wheel_Radius = 0.41f;
    Physics_Material_Info Wheel_Collider_Material;
    float Wheel_Offset_Y = 0;
    float Wheel_Offset_Z = 0;
    float Wheel_Mass = 50;
    std::shared_ptr<Engine::Mesh> Wheel_Mesh;
    int Wheel_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Wheel_Materials;
    bool Steer_Flag = true;
    bool Reverse_Flag = false;
    float Max_Angle = 35;
    float Rotation_Speed = 45;
    bool Drive_Wheel = false;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Create_SteeredWheel_CS>& c);
};

} // namespace Brackenfold::Oakrun
