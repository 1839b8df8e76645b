#pragma once

#include "engine/scene/Component.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

namespace Brackenfold::Oakrun {

// On the parent object of a group of static (unsimulated) wheels of one radius. Every frame the hull is seen
// it integrates the turn of the group's left and right wheels from the angle changes its side's track
// publishes, scaled by the ratio of the track's running radius to the wheels' radius, so the wheels roll
// with the track. It follows the static track while that is active and enabled, else the scroll tracks;
// the tracks register themselves at their set-up.
class Static_Wheel_Parent_CS : public Engine::Component {
    OAKRUN_COMPONENT(Static_Wheel_Parent_CS, Engine::Component)
public:
    float Wheel_Radius = 0;
    float Left_Angle_Y = 0;  // degrees, not wrapped
    float Right_Angle_Y = 0; // degrees, not wrapped
    bool Is_Visible = false;

    void Prepare_With_Static_Track(Static_Track_Parent_CS* staticTrack);
    void Prepare_With_Scroll_Track(Track_Scroll_CS* scrollTrack);

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Static_Wheel_Parent_CS>& c) {
        using S = Static_Wheel_Parent_CS;
        c.field("Wheel_Radius", &S::Wheel_Radius, Engine::FieldRange::above(0));
        c.field("Left_Angle_Y", &S::Left_Angle_Y);
        c.field("Right_Angle_Y", &S::Right_Angle_Y);
        c.field("Is_Visible", &S::Is_Visible);
        c.receive<&S::Prepare_With_Static_Track>("Prepare_With_Static_Track");
        c.receive<&S::Prepare_With_Scroll_Track>("Prepare_With_Scroll_Track");
    }

private:
    float leftStaticTrackRate = 0;
    float rightStaticTrackRate = 0;
    float scrollTrackRateL = 0;
    float scrollTrackRateR = 0;
    Engine::Handle<Static_Track_Parent_CS> staticTrackScript;
    Engine::Handle<Track_Scroll_CS> leftScrollTrackScript;
    Engine::Handle<Track_Scroll_CS> rightScrollTrackScript;
    Engine::Handle<MainBody_Setting_CS> bodyScript;
};

} // namespace Brackenfold::Oakrun
