#include "game/ai/Special_Settings_CS.h"

#include "engine/scene/Node.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"

namespace Brackenfold::Oakrun {

void Special_Settings_CS::onBegin() {
    Send_Settings();
}

// Inactive parts count too: a barrel or a hull switched on later still carries the tank's settings.
void Special_Settings_CS::Send_Settings() {
    for (Bullet_Generator_CS* generator : node().findAllInChildren<Bullet_Generator_CS>(true))
        generator->Attack_Multiplier = Attack_Multiplier;
    if (Damage_Control_Center_CS* center = node().findInChildren<Damage_Control_Center_CS>(true))
        center->Apply_Defence_Multiplier(Defence_Multiplier);
}

} // namespace Brackenfold::Oakrun
