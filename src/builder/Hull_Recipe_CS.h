#pragma once

#include "builder/Procedural_Mesh.h"
#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// In a tank template, on the hull object: what the tank builder makes the hull from. The mass and the
// centre of mass are the hull's MainBody_Setting_CS values (Body_Mass, Mass_Center_Offset). The builder
// removes this component once the tank is assembled; it never runs.
class Hull_Recipe_CS : public Engine::Component {
    OAKRUN_COMPONENT(Hull_Recipe_CS, Engine::Component)
public:
    Engine::Vec3 Size{2, 1, 5}; // the full size of the hull's box mesh (when it has no mesh of its own)
    Engine::Vec3 Center{};      // the centre of that box, in the hull's axes
    // A shaped hull instead of the box (sloped plates, fenders over the tracks; see Procedural_Mesh.h);
    // its Length of 0 keeps the box.
    Builder::Hull_Shape Shape;
    // The ring the turret will stand on: a low cylinder on the deck, its foot centred on Turret_Ring_Center
    // (hull axes); a radius of 0 makes none.
    Engine::Vec3 Turret_Ring_Center{};
    float Turret_Ring_Radius = 0;
    float Turret_Ring_Height = 0.1f;
    // The hull's box colliders (centre and full size, in the hull's axes); none: one box of Size.
    std::vector<Box_Info> Collider_Boxes;
    Physics_Material_Info Collider_Material;
    // The shove of the tank's extra collider at full speed: the impulse given every physics step to another
    // tank's body inside it (see Tank_Extras.h).
    float Collision_Impact_Force = 500;

    static void describe(Engine::ClassBuilder<Hull_Recipe_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Size", &Hull_Recipe_CS::Size, R::above(0));
        c.field("Center", &Hull_Recipe_CS::Center);
        c.field("Shape", &Hull_Recipe_CS::Shape);
        c.field("Turret_Ring_Center", &Hull_Recipe_CS::Turret_Ring_Center);
        c.field("Turret_Ring_Radius", &Hull_Recipe_CS::Turret_Ring_Radius, R::atLeast(0));
        c.field("Turret_Ring_Height", &Hull_Recipe_CS::Turret_Ring_Height, R::above(0));
        c.field("Collider_Boxes", &Hull_Recipe_CS::Collider_Boxes);
        c.field("Collider_Material", &Hull_Recipe_CS::Collider_Material);
        c.field("Collision_Impact_Force", &Hull_Recipe_CS::Collision_Impact_Force, R::atLeast(0));
    }
};

} // namespace Brackenfold::Oakrun
