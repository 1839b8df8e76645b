#pragma once

// Small plain records used by the running-gear construction records.

#include "engine/core/Vec.h"
#include "engine/scene/Field.h"

namespace Brackenfold::Oakrun {

// The surface of a collider as a construction record names it: friction and bounciness. Unassigned means
// the physics defaults.
struct Physics_Material_Info {
    bool assigned = false;
    float friction = 0.6f;
    float bounciness = 0;

    static void describe(Engine::RecordBuilder<Physics_Material_Info>& r) {
        r.field("assigned", &Physics_Material_Info::assigned)
            .field("friction", &Physics_Material_Info::friction, Engine::FieldRange::atLeast(0))
            .field("bounciness", &Physics_Material_Info::bounciness, Engine::FieldRange::between(0, 1));
    }
};

// A box by its centre and full size, in the owner's axes.
struct Box_Info {
    Engine::Vec3 center{};
    Engine::Vec3 size{};

    static void describe(Engine::RecordBuilder<Box_Info>& r) {
        r.field("center", &Box_Info::center).field("size", &Box_Info::size, Engine::FieldRange::atLeast(0));
    }
};

} // namespace Brackenfold::Oakrun
