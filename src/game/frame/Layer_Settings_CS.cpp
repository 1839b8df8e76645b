/*
 * Fills the collision table pair by pair, using broad bans first and exceptions after them.
 */
#include "game/frame/Layer_Settings_CS.h"

#include "engine/physics/PhysicsWorld.h"

namespace Brackenfold::Oakrun {

void Layer_Settings_CS::Layers_Collision_Settings(Engine::LayerTable& table) {
    table.ignore(Wheels_Layer, Wheels_Layer);
    table.ignore(Wheels_Layer, Body_Layer);
    // The bound is inclusive: layers 0 to 22 are covered, the layer's own pair too.
    for (int i = 0; i <= maxLayersNum; ++i)
        table.ignore(Reinforce_Layer, i);
    table.ignore(Bullet_Layer, Bullet_Layer);
    table.ignore(Bullet_Layer, Wheels_Layer);
    for (int i = 0; i <= maxLayersNum; ++i)
        table.ignore(Armor_Collider_Layer, i);
    // Must follow the loop, which has just switched off pair 13 and 12.
    table.setCollides(Armor_Collider_Layer, Bullet_Layer, true);
    for (int i = 0; i <= maxLayersNum; ++i)
        table.ignore(Extra_Collider_Layer, i);
    // Restores pair 14 and 14, which the loop cleared at i = 14.
    table.setCollides(Extra_Collider_Layer, Extra_Collider_Layer, true);
    table.ignore(Wall_Layer, Wall_Layer);
    table.ignore(Wall_Layer, Level_Object_Layer);
    table.ignore(Wall_Layer, Tree_Layer);
    table.ignore(Level_Object_Layer, Level_Object_Layer);
    table.ignore(Level_Object_Layer, Tree_Layer);
    table.ignore(Tree_Layer, Tree_Layer);
}

} // namespace Brackenfold::Oakrun
