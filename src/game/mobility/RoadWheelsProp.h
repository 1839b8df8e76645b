#pragma once

#include "engine/scene/Field.h"

#include <string>
#include <vector>

namespace Brackenfold::Oakrun {

// The suspension-arm angles of one road-wheel group at one moment: authoring data of a static track.
struct RoadWheelsProp {
    std::string parentName;    // the name of the road-wheel group's object
    float baseRadius = 0;      // the group's wheel radius
    std::vector<float> angles; // one arm angle per wheel, degrees in (-180, 180]

    static void describe(Engine::RecordBuilder<RoadWheelsProp>& r) {
        r.field("parentName", &RoadWheelsProp::parentName)
            .field("baseRadius", &RoadWheelsProp::baseRadius, Engine::FieldRange::atLeast(0))
            .field("angles", &RoadWheelsProp::angles, Engine::FieldRange::above(-180).upTo(180));
    }
};

} // namespace Brackenfold::Oakrun
