/*
 * Turns the motion of the tracks into one running angle per side for a group of wheels. A track
 * hands itself over through one of the two Prepare methods, which keeps a handle to it and works
 * out a ratio of radii once. From then on the frame update multiplies the track's latest angle
 * change by that ratio and accumulates it.
 */
#include "game/mobility/Static_Wheel_Parent_CS.h"

#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "game/frame/Game_Controller_CS.h"

namespace Brackenfold::Oakrun {

void Static_Wheel_Parent_CS::onBegin() {
    bodyScript = node().findInParents<MainBody_Setting_CS>();
}

void Static_Wheel_Parent_CS::Prepare_With_Static_Track(Static_Track_Parent_CS* staticTrack) {
    if (!staticTrack) return;
    staticTrackScript = staticTrack;
    // The radii are read only here, so the track must have worked them out before it calls. A
    // reference radius of 0.5 over a Wheel_Radius of 0.25 gives 2: the smaller wheel turns twice
    // as far for the same travel.
    leftStaticTrackRate = staticTrack->Reference_Radius_L / Wheel_Radius;
    rightStaticTrackRate = staticTrack->Reference_Radius_R / Wheel_Radius;
}

void Static_Wheel_Parent_CS::Prepare_With_Scroll_Track(Track_Scroll_CS* scrollTrack) {
    if (!scrollTrack) return;
    const Engine::Node* wheel = scrollTrack->Reference_Wheel.get();
    const Engine::MeshHolder* holder = wheel ? wheel->get<Engine::MeshHolder>() : nullptr;
    // With no wheel, holder or mesh the radius is 0, and so is the rate: the side's angle then
    // stands still.
    const float meshRadius = holder && holder->mesh ? holder->mesh->bounds().extents.x : 0.0f;
    if (scrollTrack->Is_Left) {
        leftScrollTrackScript = scrollTrack;
        scrollTrackRateL = meshRadius / Wheel_Radius;
    } else {
        rightScrollTrackScript = scrollTrack;
        scrollTrackRateR = meshRadius / Wheel_Radius;
    }
}

void Static_Wheel_Parent_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    Is_Visible = body && body->Visible_Flag;
    if (!Is_Visible) return;
    // The tracks publish the previous angle minus the current one, hence the minus: the wheels turn in the
    // reference wheel's sense.
    if (const Static_Track_Parent_CS* track = staticTrackScript.get(); track && track->isLive()) {
        Left_Angle_Y -= track->Delta_Ang_L * leftStaticTrackRate;
        Right_Angle_Y -= track->Delta_Ang_R * rightStaticTrackRate;
        // Leaving here keeps the scroll tracks from adding the same travel a second time.
        return;
    }
    if (const Track_Scroll_CS* left = leftScrollTrackScript.get())
        Left_Angle_Y -= left->Delta_Ang * scrollTrackRateL;
    if (const Track_Scroll_CS* right = rightScrollTrackScript.get())
        Right_Angle_Y -= right->Delta_Ang * scrollTrackRateR;
}

} // namespace Brackenfold::Oakrun
