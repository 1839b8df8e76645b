#include "builder/Gear_Builders.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Fix_Shaking_Rotation_CS.h"
#include "game/mobility/Stabilizer_CS.h"

// The corrector that keeps the physical wheels of a standing tank looking still: every physical wheel gets a
// Fix_Shaking_Rotation_CS, so that while the parking brake holds the tank its wheels keep the turn they had
// when it engaged, whatever the joints still do under the settling hull.
//
// Stabilizer_CS holds a wheel on its plane by rewriting its placement every frame. Only the small wheels of
// bogies get one: on two levels of joints (hull, arm, wheel) they tilt 4.5 degrees in a brake turn without it
// and under 2 with it. Wheels jointed to the hull directly stay within a few tenths of a degree by their
// joints alone, and rewriting the placement of a simulated body moves it under its joints: on the medium
// tank rolling down the test ramp it turned a crossing of the crest into a road-wheel slider opening 12 mm in
// one frame, against 4 mm without it.

namespace Brackenfold::Oakrun::Builder {

void addWheelCorrectors(Context& /*ctx*/, Node& hull) {
    for (const Engine::Transform* g : hull.transform().children()) {
        const bool bogies = g->node().get<Create_RoadWheel_Type89_CS>() != nullptr;
        for (const Engine::Transform* w : g->children()) {
            Node& wheel = w->node();
            if (wheel.layer() != Layer_Settings_CS::Wheels_Layer || !wheel.get<Engine::Body>() ||
                !wheel.get<Engine::SphereShape>())
                continue;
            // The axle (local Y) points outward: to the group's +Y on the left.
            const bool left = (w->localRotation() * Vec3{0, 1, 0}).y > 0;
            auto* still = wheel.add<Fix_Shaking_Rotation_CS>();
            still->This_Transform = &wheel;
            still->Is_Left = left;
            if (!bogies) continue;
            auto* plane = wheel.add<Stabilizer_CS>();
            plane->This_Transform = &wheel;
            plane->Is_Left = left;
            plane->Initial_Pos_Y = w->localPosition().y;
            plane->Initial_Angles = w->localEulerAngles();
        }
    }
}

} // namespace Brackenfold::Oakrun::Builder
