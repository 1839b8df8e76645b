/*
 * Describes a physics track belt as public data with defaults: the pieces, their optional second
 * piece, shadow and joint meshes, and the values for their bodies. Only Static_Flag steers
 * behaviour within this class; the other fields are stored and registered for use elsewhere.
 */
#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Construction record of a physics track belt. While a static track is being authored (Static_Flag) it
// holds the hull so that it only settles vertically; otherwise it removes itself before the first frame.
class Create_TrackBelt_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_TrackBelt_CS, Engine::Component)
public:
    bool Rear_Flag = false;
    int SelectedAngle = 3600;
    int Angle_Rear = 4500;
    int Number_Straight = 17;
    float Spacing = 0.3f;
    float Distance = 2.7f;
    float Track_Mass = 30;
    float Angular_Drag = 50;
    // The last number, 0.3, equals the default Spacing, but the two are independent: changing
    // Spacing does not resize this box.
    Box_Info Collider_Info = {{0, -0.016f, 0}, {0.65f, 0.08f, 0.3f}};
    Physics_Material_Info Collider_Material;
    bool Use_BoxCollider = false;
    std::shared_ptr<Engine::Mesh> Track_R_Mesh;
    std::shared_ptr<Engine::Mesh> Track_L_Mesh;
    int Track_Materials_Num = 1;
    // Empty by default while its count is 1; the second-piece and joint lists start the same way,
    // so none of the counts may be used as a size.
    std::vector<std::shared_ptr<Engine::Material>> Track_Materials;
    bool Use_2ndPiece = false;
    std::shared_ptr<Engine::Mesh> Track_R_2nd_Mesh;
    std::shared_ptr<Engine::Mesh> Track_L_2nd_Mesh;
    int Track_2nd_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Track_2nd_Materials;
    bool Use_ShadowMesh = false;
    std::shared_ptr<Engine::Mesh> Track_R_Shadow_Mesh;
    std::shared_ptr<Engine::Mesh> Track_L_Shadow_Mesh;
    int SubJoint_Type = 1;
    float Reinforce_Radius = 0.3f;
    bool Use_Joint = false;
    float Joint_Offset = 0;
    std::shared_ptr<Engine::Mesh> Joint_R_Mesh;
    std::shared_ptr<Engine::Mesh> Joint_L_Mesh;
    int Joint_Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Joint_Materials;
    bool Joint_Shadow = true;
    float BreakForce = 5000;
    // Read once in onBegin(); switching it afterwards neither holds nor frees the hull.
    bool Static_Flag = false;
    bool Has_Changed = false;

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Create_TrackBelt_CS>& c);
};

} // namespace Brackenfold::Oakrun
