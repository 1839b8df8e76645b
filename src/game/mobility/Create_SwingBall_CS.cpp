#include "game/mobility/Create_SwingBall_CS.h"

namespace Brackenfold::Oakrun {

void Create_SwingBall_CS::describe(Engine::ClassBuilder<Create_SwingBall_CS>& c) {
    c.field("Distance", &Create_SwingBall_CS::Distance);
    c.field("Num", &Create_SwingBall_CS::Num);
    c.field("Spacing", &Create_SwingBall_CS::Spacing);
    c.field("Set_Individually", &Create_SwingBall_CS::Set_Individually);
    c.field("Pos_Array", &Create_SwingBall_CS::Pos_Array);
    c.field("Mass", &Create_SwingBall_CS::Mass);
    c.field("Gravity", &Create_SwingBall_CS::Gravity);
    c.field("Radius", &Create_SwingBall_CS::Radius);
    c.field("Range", &Create_SwingBall_CS::Range);
    c.field("Spring", &Create_SwingBall_CS::Spring);
    c.field("Damper", &Create_SwingBall_CS::Damper);
    c.field("Layer", &Create_SwingBall_CS::Layer);
    c.field("Collider_Material", &Create_SwingBall_CS::Collider_Material);
    c.field("Has_Changed", &Create_SwingBall_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
