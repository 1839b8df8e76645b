#pragma once

#include "engine/scene/Component.h"

#include <string_view>

namespace Brackenfold::Oakrun {

class Damage_Control_Center_CS;

// Base of the damage components: a part that a shell can damage sits on a collider object with one of
// them. A shell calls Get_Damage on the component of the object it struck (or, for a blast, of every object
// it reaches); the subclasses pass the hit on to the tank's damage centre and answer whether it destroyed
// the part. The base deals with nothing: it answers false.
class Damage_Control_00_Base_CS : public Engine::Component {
    OAKRUN_COMPONENT(Damage_Control_00_Base_CS, Engine::Component)
public:

    // damage: the points the hit deals; bulletType: 0 armour-piercing, 1 high-explosive. True when the hit
    // destroyed the part.
    virtual bool Get_Damage(float damage, int bulletType);

    // Finds the damage centre: the nearest one on this object or above it.
    void onBegin() override;

protected:
    Engine::Handle<Damage_Control_Center_CS> centerScript;
};

} // namespace Brackenfold::Oakrun
