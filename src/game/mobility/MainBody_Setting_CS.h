#pragma once

#include "engine/core/Vec.h"
#include "engine/data/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace Brackenfold::Engine {
class Body;
}

namespace Brackenfold::Oakrun {

// On the hull object. Before the first frame it tunes the hull's rigid body (solver iterations, a fixed
// centre of mass), puts the hull on the body layer and, when asked, softens the tank's first landing. It
// also keeps Visible_Flag, which wheels and tracks read to skip visual work for a hull nobody sees. The
// other fields describe the assembled hull and are not read at run time.
class MainBody_Setting_CS : public Engine::Component {
    OAKRUN_COMPONENT(MainBody_Setting_CS, Engine::Component)
public:
    float Body_Mass = 2000;
    std::shared_ptr<Engine::Mesh> Body_Mesh;
    int Materials_Num = 1;
    std::vector<std::shared_ptr<Engine::Material>> Materials;
    int Colliders_Num = 0;
    std::vector<std::shared_ptr<Engine::Mesh>> Colliders_Mesh;
    std::shared_ptr<Engine::Mesh> Collider_Mesh;
    std::shared_ptr<Engine::Mesh> Sub_Collider_Mesh;
    int SIC = 14;
    bool Soft_Landing_Flag = false;
    float Landing_Drag = 20;
    float Landing_Time = 1.5f;
    Engine::Vec3 Mass_Center_Offset{0, 0, 0};
    float AI_Upper_Offset = 1.5f;
    float AI_Lower_Offset = 0.3f;
    bool Use_Damage_Control = true;
    bool Has_Changed = false;
    bool Visible_Flag = false;

    void onBegin() override;
    void onShown() override;
    void onHidden() override;

    static void describe(Engine::ClassBuilder<MainBody_Setting_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Body_Mass", &MainBody_Setting_CS::Body_Mass, R::above(0));
        c.field("Body_Mesh", &MainBody_Setting_CS::Body_Mesh);
        c.field("Materials_Num", &MainBody_Setting_CS::Materials_Num, R::atLeast(0));
        c.field("Materials", &MainBody_Setting_CS::Materials);
        c.field("Colliders_Num", &MainBody_Setting_CS::Colliders_Num, R::atLeast(0));
        c.field("Colliders_Mesh", &MainBody_Setting_CS::Colliders_Mesh);
        c.field("Collider_Mesh", &MainBody_Setting_CS::Collider_Mesh);
        c.field("Sub_Collider_Mesh", &MainBody_Setting_CS::Sub_Collider_Mesh);
        c.field("SIC", &MainBody_Setting_CS::SIC, R::between(1, 1000)); // a solver round per iteration
        c.field("Soft_Landing_Flag", &MainBody_Setting_CS::Soft_Landing_Flag);
        c.field("Landing_Drag", &MainBody_Setting_CS::Landing_Drag, R::atLeast(0));
        c.field("Landing_Time", &MainBody_Setting_CS::Landing_Time, R::atLeast(0));
        c.field("Mass_Center_Offset", &MainBody_Setting_CS::Mass_Center_Offset);
        c.field("AI_Upper_Offset", &MainBody_Setting_CS::AI_Upper_Offset);
        c.field("AI_Lower_Offset", &MainBody_Setting_CS::AI_Lower_Offset);
        c.field("Use_Damage_Control", &MainBody_Setting_CS::Use_Damage_Control);
        c.field("Has_Changed", &MainBody_Setting_CS::Has_Changed);
        c.field("Visible_Flag", &MainBody_Setting_CS::Visible_Flag);
    }

private:
    // Heavy drag and no turning for Landing_Time seconds, then the drag from before and no constraints.
    Engine::Routine Soft_Landing(Engine::Handle<Engine::Body> body);
};

} // namespace Brackenfold::Oakrun
