#include "builder/Gear_Builders.h"
#include "builder/Tank_Builder.h"
#include "builder/Track_Wheels.h"
#include "engine/physics/Body.h"
#include "engine/scene/Node.h"
#include "game/mobility/Create_ScrollTrack_CS.h"
#include "game/mobility/Create_TrackBelt_CS.h"
#include "game/mobility/Static_Wheel_CS.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"

// Static wheels: a group built with Static_Flag (sprocket, idler or support wheels) has no bodies; it gets a
// Static_Wheel_Parent_CS and each of its wheels a Static_Wheel_CS, so that the wheels turn with their side's
// track (the static track, or the scroll tracks while it is hidden).
//
// The group's radius makes its wheels' rims move with the track. The tracks publish how far their reference
// wheel turned, and the group turns its wheels by that times (the track's radius round the reference wheel /
// the group's radius). The static track's radius there is where the reference wheel meets the ground (see
// Track_Belts.cpp), so a group of a tank with a static track takes the radius at which the track's middle
// runs round its own wheels: the record's Wheel_Radius less half a track's thickness, plus its Radius_Offset.
// A scroll track's radius is the reference wheel's mesh radius, a track's thickness inside the ground: a
// group of a tank with scroll tracks only takes that radius scaled by the same ratio, so the wheels keep pace
// with the scrolling texture, which moves at the ground's speed.

namespace Brackenfold::Oakrun::Builder {

void addStaticWheels(Context& /*ctx*/, Node& hull) {
    const std::vector<Track_Wheel> wheels = Survey_Wheels(hull);
    bool staticTrack = false, scrollTrack = false;
    for (const Engine::Transform* child : hull.transform().children()) {
        staticTrack = staticTrack || child->node().get<Create_TrackBelt_CS>();
        scrollTrack = scrollTrack || child->node().get<Create_ScrollTrack_CS>();
    }
    float scale = 1;
    if (scrollTrack && !staticTrack) {
        if (const Track_Wheel* ref = Reference_Wheel(wheels, true); ref && ref->radius > 0)
            scale = Mesh_Radius(*ref->node) / ref->radius;
    }
    for (const Track_Wheel& w : wheels) {
        if (w.physical || w.kind == Wheel_Kind::Road) continue;
        auto* parent = w.group->get<Static_Wheel_Parent_CS>();
        if (!parent) {
            parent = w.group->add<Static_Wheel_Parent_CS>();
            parent->Wheel_Radius =
                std::max((w.radius - Track_Thickness * 0.5f + w.radiusOffset) * scale, 0.01f);
        }
        auto* wheel = w.node->add<Static_Wheel_CS>();
        wheel->Is_Left = w.left;
        wheel->Parent_Script = parent;
    }
}

} // namespace Brackenfold::Oakrun::Builder
