/*
 * Plain data for one arc, a position, a radius and two angles, which describe() registers by name
 * for the engine.
 */
#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Field.h"

namespace Brackenfold::Oakrun {

// One arc of a scroll track's outline: authoring data.
struct CreatingScrollTrackInfo {
    Engine::Vec3 position{};
    float radius = 0;
    // Neither angle has a range, so negative values and an end below the start are both accepted.
    float startAngle = 0;
    float endAngle = 0;

    static void describe(Engine::RecordBuilder<CreatingScrollTrackInfo>& r) {
        r.field("position", &CreatingScrollTrackInfo::position)
            .field("radius", &CreatingScrollTrackInfo::radius, Engine::FieldRange::atLeast(0))
            .field("startAngle", &CreatingScrollTrackInfo::startAngle)
            .field("endAngle", &CreatingScrollTrackInfo::endAngle);
    }
};

} // namespace Brackenfold::Oakrun
