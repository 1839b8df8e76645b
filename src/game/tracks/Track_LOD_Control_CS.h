#pragma once

#include "engine/scene/Component.h"
#include "game/mobility/MainBody_Setting_CS.h"

namespace Brackenfold::Oakrun {

// On the hull of a tank with both a static track and a pair of scroll tracks. Every frame the hull is seen
// it measures the height of the main camera's view at the tank's distance and shows the detailed static
// track while that is below Threshold (the tank looks large), the two scroll tracks while it is above. A
// destroyed track forces the static track, the only one that can break apart, until the repair.
class Track_LOD_Control_CS : public Engine::Component {
    OAKRUN_COMPONENT(Track_LOD_Control_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> Static_Track;
    Engine::Handle<Engine::Node> Scroll_Track_L;
    Engine::Handle<Engine::Node> Scroll_Track_R;
    float Threshold = 15; // view height, in world units, below which the tank counts as near

    void Track_Destroyed_Linkage();
    void Track_Repaired_Linkage();

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Track_LOD_Control_CS>& c) {
        using S = Track_LOD_Control_CS;
        c.field("Static_Track", &S::Static_Track);
        c.field("Scroll_Track_L", &S::Scroll_Track_L);
        c.field("Scroll_Track_R", &S::Scroll_Track_R);
        c.field("Threshold", &S::Threshold);
        c.receive<&S::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&S::Track_Repaired_Linkage>("Track_Repaired_Linkage");
    }

private:
    void Initialize();
    void Tracks_LOD();
    // Height of the main camera's view at the hull's distance; false without a main camera.
    bool Measure_Frustum_Height();
    void Show_Static_Track(bool on);

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<MainBody_Setting_CS> bodyScript;
    float frustumHeight = 0;
    bool tankIsNear = false;
};

} // namespace Brackenfold::Oakrun
