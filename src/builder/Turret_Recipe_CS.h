#pragma once

#include "engine/core/Vec.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Node.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// The plan of a turret's shell in the turret's axes (X right, Y up, Z forward), standing on its foot at
// height 0: `Length` long and `Width` wide at the foot, `Height` high, the sides leaning in by `Top_Inset`
// at the top, the front corners cut back by `Front_Chamfer` and the rear ones by `Rear_Chamfer`; the
// whole plan's centre `Center_Z` ahead of the turret's pivot (negative: a bustle overhangs the rear).
struct Turret_Shape {
    float Length = 2.4f;
    float Width = 1.9f;
    float Height = 0.7f;
    float Top_Inset = 0.15f;
    float Front_Chamfer = 0.45f;
    float Rear_Chamfer = 0.25f;
    float Center_Z = -0.2f;

    static void describe(Engine::RecordBuilder<Turret_Shape>& r) {
        using R = Engine::FieldRange;
        r.field("Length", &Turret_Shape::Length, R::above(0))
            .field("Width", &Turret_Shape::Width, R::above(0))
            .field("Height", &Turret_Shape::Height, R::above(0))
            .field("Top_Inset", &Turret_Shape::Top_Inset, R::atLeast(0))
            .field("Front_Chamfer", &Turret_Shape::Front_Chamfer, R::atLeast(0))
            .field("Rear_Chamfer", &Turret_Shape::Rear_Chamfer, R::atLeast(0))
            .field("Center_Z", &Turret_Shape::Center_Z);
    }
};

// In a tank template, on a child of the hull: what the tank builder makes one turret from. The object
// becomes the turret's container, with the pieces "Turret_Base" (the shell, traversing), "Cannon_Base" (the
// mantlet, elevating about its trunnions) and one "Barrel_Base" per barrel (each with its "Muzzle"), their
// looks, colliders, drives, trigger, shell generators, recoil brakes and damage parts. The builder removes
// this component once the turret is built; it never runs.
//
// The main turret stands on the hull's turret ring (Hull_Recipe_CS::Turret_Ring_*) unless On_Turret_Ring is
// off; then, like a secondary turret, it stands where its object is. A secondary turret names its carrier
// (another turret's object in the same file) in Carrier and is mounted on that turret's base when the tank
// is created, so it turns with it.
class Turret_Recipe_CS : public Engine::Component {
    OAKRUN_COMPONENT(Turret_Recipe_CS, Engine::Component)
public:
    bool On_Turret_Ring = true;
    Engine::Handle<Engine::Node> Carrier;
    Turret_Shape Shape;
    // The cannon's trunnions: the pivot of the elevation, in the turret's axes.
    Engine::Vec3 Cannon_Pivot{0, 0.4f, 0.9f};
    Engine::Vec3 Mantlet_Size{0.8f, 0.5f, 0.3f};
    float Barrel_Length = 3.5f; // from the pivot to the muzzle
    float Calibre = 0.09f;      // the bore; the barrel's tube is a little over twice as wide
    int Barrel_Num = 1;
    float Barrel_Spacing = 0.5f; // between the barrels of a multiple cannon
    int Muzzle_Type = 1;         // 0 a plain tube, 1 a thickened muzzle, 2 a muzzle brake
    // Drives.
    float Traverse_Speed = 30; // degrees per second
    float Elevation_Speed = 10;
    float Max_Elevation = 15;
    float Max_Depression = 8;
    // Fire.
    float Reload_Time = 4;
    float Recoil_Force = 5000;
    float Recoil_Length = 0.3f;
    float Attack_Point = 500;
    float Attack_Point_HE = 300;
    float Muzzle_Velocity = 700;
    float Muzzle_Velocity_HE = 500;
    // Damage: the turret's hit points and the smallest hit that counts.
    float Turret_HP = 800;
    float Turret_Damage_Threshold = 100;
    // The front plate of the turret's shell: armour-piercing damage through it is multiplied by this; 0: no
    // plate.
    float Front_Armour_Multiplier = 0.6f;
    // The looks; none: the hull's materials.
    std::vector<std::shared_ptr<Engine::Material>> Materials;

    static void describe(Engine::ClassBuilder<Turret_Recipe_CS>& c) {
        using R = Engine::FieldRange;
        using S = Turret_Recipe_CS;
        c.field("On_Turret_Ring", &S::On_Turret_Ring);
        c.field("Carrier", &S::Carrier);
        c.field("Shape", &S::Shape);
        c.field("Cannon_Pivot", &S::Cannon_Pivot);
        c.field("Mantlet_Size", &S::Mantlet_Size, R::atLeast(0));
        c.field("Barrel_Length", &S::Barrel_Length, R::above(0));
        c.field("Calibre", &S::Calibre, R::above(0));
        c.field("Barrel_Num", &S::Barrel_Num, R::between(1, 4));
        c.field("Barrel_Spacing", &S::Barrel_Spacing, R::atLeast(0));
        c.field("Muzzle_Type", &S::Muzzle_Type, R::between(0, 2));
        c.field("Traverse_Speed", &S::Traverse_Speed, R::atLeast(0));
        c.field("Elevation_Speed", &S::Elevation_Speed, R::atLeast(0));
        c.field("Max_Elevation", &S::Max_Elevation, R::between(0, 90));
        c.field("Max_Depression", &S::Max_Depression, R::between(0, 90));
        c.field("Reload_Time", &S::Reload_Time, R::atLeast(0));
        c.field("Recoil_Force", &S::Recoil_Force, R::atLeast(0));
        c.field("Recoil_Length", &S::Recoil_Length, R::atLeast(0));
        c.field("Attack_Point", &S::Attack_Point, R::atLeast(0));
        c.field("Attack_Point_HE", &S::Attack_Point_HE, R::atLeast(0));
        c.field("Muzzle_Velocity", &S::Muzzle_Velocity, R::above(0));
        c.field("Muzzle_Velocity_HE", &S::Muzzle_Velocity_HE, R::above(0));
        c.field("Turret_HP", &S::Turret_HP, R::above(0));
        c.field("Turret_Damage_Threshold", &S::Turret_Damage_Threshold, R::atLeast(0));
        c.field("Front_Armour_Multiplier", &S::Front_Armour_Multiplier, R::atLeast(0));
        c.field("Materials", &S::Materials);
    }
};

} // namespace Brackenfold::Oakrun
