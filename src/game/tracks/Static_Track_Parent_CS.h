#pragma once

#include "engine/data/Mesh.h"
#include "engine/scene/Component.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/mobility/RoadWheelsProp.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun {

// On the static track object (a child of the hull, in the running gear's axes). Every visible frame it reads
// the turn of one simulated reference wheel per side and turns it into the side's slide rate (a fraction of
// one piece, kept in [0, 1]) that the pieces interpolate by; a slide that wraps past a whole piece toggles
// the side's mesh-switch flag. The change of angle is capped each frame at a random part of a piece, so a
// chain running at nearly a piece per frame never seems to stand still or run backwards. The static wheels
// read the capped angle changes and the running radii.
class Static_Track_Parent_CS : public Engine::Component {
    OAKRUN_COMPONENT(Static_Track_Parent_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> Reference_L;
    Engine::Handle<Engine::Node> Reference_R;
    std::string Reference_Name_L;
    std::string Reference_Name_R;
    std::string Reference_Parent_Name_L;
    std::string Reference_Parent_Name_R;
    float Length = 0;
    float Radius_Offset = 0;
    float Mass = 30;
    std::shared_ptr<Engine::Mesh> Track_L_Shadow_Mesh;
    std::shared_ptr<Engine::Mesh> Track_R_Shadow_Mesh;
    float RoadWheel_Effective_Range = 0.4f;
    float SwingBall_Effective_Range = 0.15f;
    float Anti_Stroboscopic_Min = 0.125f;
    float Anti_Stroboscopic_Max = 0.375f;
    bool Has_Changed = false;
    std::vector<RoadWheelsProp> RoadWheelsProp_Array;
    float Stored_Body_Mass = 0;
    float Reference_Radius_L = 0;
    float Reference_Radius_R = 0;
    float Delta_Ang_L = 0;
    float Delta_Ang_R = 0;
    float Rate_L = 0;
    float Rate_R = 0;
    bool Is_Visible = false;
    bool Switch_Mesh_L = false;
    bool Switch_Mesh_R = false;

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Static_Track_Parent_CS>& c) {
        using R = Engine::FieldRange;
        using S = Static_Track_Parent_CS;
        c.field("Reference_L", &S::Reference_L);
        c.field("Reference_R", &S::Reference_R);
        c.field("Reference_Name_L", &S::Reference_Name_L);
        c.field("Reference_Name_R", &S::Reference_Name_R);
        c.field("Reference_Parent_Name_L", &S::Reference_Parent_Name_L);
        c.field("Reference_Parent_Name_R", &S::Reference_Parent_Name_R);
        c.field("Length", &S::Length, R::atLeast(0));
        c.field("Radius_Offset", &S::Radius_Offset);
        c.field("Mass", &S::Mass, R::above(0));
        c.field("Track_L_Shadow_Mesh", &S::Track_L_Shadow_Mesh);
        c.field("Track_R_Shadow_Mesh", &S::Track_R_Shadow_Mesh);
        c.field("RoadWheel_Effective_Range", &S::RoadWheel_Effective_Range);
        c.field("SwingBall_Effective_Range", &S::SwingBall_Effective_Range);
        c.field("Anti_Stroboscopic_Min", &S::Anti_Stroboscopic_Min, R::atLeast(0));
        c.field("Anti_Stroboscopic_Max", &S::Anti_Stroboscopic_Max, R::atLeast(0));
        c.field("Has_Changed", &S::Has_Changed);
        c.field("RoadWheelsProp_Array", &S::RoadWheelsProp_Array);
        c.field("Stored_Body_Mass", &S::Stored_Body_Mass);
        c.field("Reference_Radius_L", &S::Reference_Radius_L);
        c.field("Reference_Radius_R", &S::Reference_Radius_R);
        c.field("Delta_Ang_L", &S::Delta_Ang_L);
        c.field("Delta_Ang_R", &S::Delta_Ang_R);
        c.field("Rate_L", &S::Rate_L);
        c.field("Rate_R", &S::Rate_R);
        c.field("Is_Visible", &S::Is_Visible);
        c.field("Switch_Mesh_L", &S::Switch_Mesh_L);
        c.field("Switch_Mesh_R", &S::Switch_Mesh_R);
    }

private:
    void Initialize();
    void Speed_Control();

    float leftPreviousAng = 0;
    float rightPreviousAng = 0;
    float leftAngRate = 0; // degrees of reference-wheel turn per piece of travel
    float rightAngRate = 0;
    Engine::Handle<MainBody_Setting_CS> bodyScript;
};

} // namespace Brackenfold::Oakrun
