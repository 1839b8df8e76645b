#pragma once

#include "engine/core/Vec.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/mobility/MainBody_Setting_CS.h"

#include <memory>
#include <string>

namespace Brackenfold::Oakrun {

// On a scroll track's mesh object (a child of the hull). Every frame the hull is seen it measures how far
// its simulated reference wheel turned since the last such frame, shifts the main texture of its own copy
// of the material by that angle, and publishes the angle change for the static wheels. It hides and shows
// its track on its side's track messages.
class Track_Scroll_CS : public Engine::Component {
    OAKRUN_COMPONENT(Track_Scroll_CS, Engine::Component)
public:
    bool Is_Left = false;
    Engine::Handle<Engine::Node> Reference_Wheel;
    std::string Reference_Name;
    std::string Reference_Parent_Name;
    float Scroll_Rate = 0.005f; // texture offset per degree of reference-wheel turn
    bool Scroll_Y_Axis = false;
    bool Has_Changed = false;
    float Delta_Ang = 0; // previous minus current reference angle in the last visible frame, degrees

    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);

    // The material this track scrolls (its own copy), for inspection.
    const std::shared_ptr<Engine::Material>& Scrolled_Material() const { return thisMaterial; }

    void onBegin() override;
    void onFrame() override;
    void onDestroyed() override;

    static void describe(Engine::ClassBuilder<Track_Scroll_CS>& c) {
        using S = Track_Scroll_CS;
        c.field("Is_Left", &S::Is_Left);
        c.field("Reference_Wheel", &S::Reference_Wheel);
        c.field("Reference_Name", &S::Reference_Name);
        c.field("Reference_Parent_Name", &S::Reference_Parent_Name);
        c.field("Scroll_Rate", &S::Scroll_Rate);
        c.field("Scroll_Y_Axis", &S::Scroll_Y_Axis);
        c.field("Has_Changed", &S::Has_Changed);
        c.field("Delta_Ang", &S::Delta_Ang);
        c.receive<&S::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&S::Track_Repaired_Linkage>("Track_Repaired_Linkage");
    }

private:
    void Initialize();
    void Scroll();

    std::shared_ptr<Engine::Material> thisMaterial;
    float previousAng = 0;
    Engine::Vec2 offset{0, 0};
    Engine::Handle<MainBody_Setting_CS> bodyScript;
};

} // namespace Brackenfold::Oakrun
