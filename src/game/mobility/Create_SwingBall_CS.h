#pragma once

#include "engine/scene/Component.h"
#include "game/mobility/Construction_Types.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// Construction record of a group of swing balls, the small sprung bodies that shape a physics track.
class Create_SwingBall_CS : public Engine::Component {
    OAKRUN_COMPONENT(Create_SwingBall_CS, Engine::Component)
public:
    float Distance = 2.7f;
    int Num = 1;
    float Spacing = 1.7f;
    bool Set_Individually = false;
    std::vector<Engine::Vec3> Pos_Array;
    float Mass = 10;
    bool Gravity = false;
    float Radius = 0.1f;
    float Range = 0.3f;
    float Spring = 500;
    float Damper = 100;
    int Layer = 0;
    Physics_Material_Info Collider_Material;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Create_SwingBall_CS>& c);
};

} // namespace Brackenfold::Oakrun
