#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// In a tank template, on the hull, optional: the hull's armour plates and hit points. Without it the hull
// gets the defaults.
class Armour_Recipe_CS : public Engine::Component {
    OAKRUN_COMPONENT(Armour_Recipe_CS, Engine::Component)
public:
    float MainBody_HP = 1000;
    float MainBody_Damage_Threshold = 100;
    float Track_HP = 1000;
    float Track_Damage_Threshold = 50;
    // Armour-piercing damage through the front and rear plates is multiplied by these; 0: no plate.
    float Front_Multiplier = 0.5f;
    float Rear_Multiplier = 1.5f;

    static void describe(Engine::ClassBuilder<Armour_Recipe_CS>& c) {
        using R = Engine::FieldRange;
        using S = Armour_Recipe_CS;
        c.field("MainBody_HP", &S::MainBody_HP, R::above(0));
        c.field("MainBody_Damage_Threshold", &S::MainBody_Damage_Threshold, R::atLeast(0));
        c.field("Track_HP", &S::Track_HP, R::above(0));
        c.field("Track_Damage_Threshold", &S::Track_Damage_Threshold, R::atLeast(0));
        c.field("Front_Multiplier", &S::Front_Multiplier, R::atLeast(0));
        c.field("Rear_Multiplier", &S::Rear_Multiplier, R::atLeast(0));
    }
};

} // namespace Brackenfold::Oakrun
