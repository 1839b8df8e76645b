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
            .field("baseRadius", &RoadWheelsProp::baseRadius)
            .field("angles", &RoadWheelsProp::angles);
    }
};

} // namespace Brackenfold::Oakrun
