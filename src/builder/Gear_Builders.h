#pragma once

// One builder per kind of running-gear group: each fills its group object (turned to the group's axes, see
// Gear_Parts.h) with the arms, wheels, bodies and joints its record describes, or, when a field is out of
// range, logs it and leaves the group empty.

#include "builder/Gear_Parts.h"

namespace Brackenfold::Oakrun {
class Create_IdlerWheel_CS;
class Create_RoadWheel_CS;
class Create_RoadWheel_Type89_CS;
class Create_SprocketWheel_CS;
class Create_SteeredWheel_CS;
class Create_SupportWheel_CS;
class Create_SwingBall_CS;
} // namespace Brackenfold::Oakrun

namespace Brackenfold::Oakrun::Builder {

void buildRoadWheels(Context& ctx, Node& group, Create_RoadWheel_CS& r);
void buildSprocketWheels(Context& ctx, Node& group, Create_SprocketWheel_CS& r);
void buildIdlerWheels(Context& ctx, Node& group, Create_IdlerWheel_CS& r);
void buildSupportWheels(Context& ctx, Node& group, Create_SupportWheel_CS& r);
void buildSteeredWheels(Context& ctx, Node& group, Create_SteeredWheel_CS& r);
void buildBogieWheels(Context& ctx, Node& group, Create_RoadWheel_Type89_CS& r);
void buildSwingBalls(Context& ctx, Node& group, Create_SwingBall_CS& r);

// After every group is built, passes over the whole hull:
// the correctors (Stabilizer_CS, Fix_Shaking_Rotation_CS) on the physical wheels that need them,
void addWheelCorrectors(Context& ctx, Node& hull);
// the static wheels (groups built with Static_Flag) that turn with the track of their side,
void addStaticWheels(Context& ctx, Node& hull);
// the static tracks (children of the hull with a Create_TrackBelt_CS) laid round the wheels,
void layTrackBelts(Context& ctx, Node& hull);
// and the scroll tracks (children with a Create_ScrollTrack_CS), with the detail switch between the two kinds
// on a hull that carries both.
void makeScrollTracks(Context& ctx, Node& hull);

} // namespace Brackenfold::Oakrun::Builder
