#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Construction record of a scroll track: the outline it was made from. Before the first frame it warns
// when its mesh is missing or has not been saved, then removes itself.
class Create_ScrollTrack_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_ScrollTrack_CS, Engine::Component)
public:
    bool Is_Left = true;
    float Pos_X = 0;
    float Width = 0.36f;
    float Height = 0.07f;
    std::shared_ptr<Engine::Material> Mat;
    float Scale = 0.8f;
    float Line_A = 0.8f;
    float Line_B = 0.75f;
    float Line_C = 0.75f;
    float Line_D = 0.5f;
    float Line_E = 0.5f;
    float Line_F = 0.45f;
    float Line_G = 0.45f;
    float Line_H = 0.2f;
    int Guide_Count = 1;
    float Guide_Height = 0.07f;
    std::vector<float> Guide_Positions;
    float Guide_Line_Top = 0.13f;
    float Guide_Line_Bottom = 0.08f;
    std::vector<Engine::Vec3> Position_Array;
    std::vector<float> Radius_Array;
    std::vector<float> Start_Angle_Array;
    std::vector<float> End_Angle_Array;
    bool Show_Texture = false;
    std::shared_ptr<Engine::Mesh> Saved_Mesh;
    bool Has_Changed = false;

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Create_ScrollTrack_CS>& c);
};

} // namespace Brackenfold::Oakrun
