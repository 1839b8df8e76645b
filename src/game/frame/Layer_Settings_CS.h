#pragma once

#include <cstdint>

namespace Brackenfold::Engine {
class LayerTable;
}

namespace Brackenfold::Oakrun {

// The physics layers and layer masks the whole game shares, and the one operation that programs the
// collision table.
class Layer_Settings_CS {
public:
    static constexpr int Wheels_Layer = 9;
    static constexpr int Reinforce_Layer = 10;
    static constexpr int Body_Layer = 11;
    static constexpr int Bullet_Layer = 12;
    static constexpr int Armor_Collider_Layer = 13;
    static constexpr int Extra_Collider_Layer = 14;
    static constexpr int Wall_Layer = 20;
    static constexpr int Level_Object_Layer = 21;
    static constexpr int Tree_Layer = 22;
    // Layer 2 is for objects that ray queries should not see; every mask below leaves it out.
    static constexpr int maxLayersNum = 22;

    static constexpr std::int32_t Layer_Mask = -21509;               // all but 2, 10, 12, 14
    static constexpr std::int32_t Anti_Slipping_Layer_Mask = -19461; // all but 2, 10, 11, 14
    static constexpr std::int32_t Camera_Layer_Mask = 3145728;       // 20 and 21 only

    // A mask as the physics queries take it.
    static constexpr std::uint32_t Bits(std::int32_t mask) { return static_cast<std::uint32_t>(mask); }

    // Programs the scene's collision table, in this order (a later call overrides an earlier one):
    // wheels ignore wheels and the hull; reinforcement ignores everything up to layer 22; shells ignore
    // shells and wheels; armour ignores everything up to 22, then collides with shells again; extra
    // colliders ignore everything up to 22, then collide with each other again; walls, level objects and
    // trees ignore one another.
    static void Layers_Collision_Settings(Engine::LayerTable& table);
};

} // namespace Brackenfold::Oakrun
