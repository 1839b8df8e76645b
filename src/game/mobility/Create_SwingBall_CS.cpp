/*
 * Registers the swing-ball settings with the class builder under their text names, with ranges on
 * the plain numbers; placing the balls or applying the springs is not done here.
 */
#include "game/mobility/Create_SwingBall_CS.h"

namespace Brackenfold::Oakrun {

void Create_SwingBall_CS::describe(Engine::ClassBuilder<Create_SwingBall_CS>& c) {
    using R = Engine::FieldRange;
    c.field("Distance", &Create_SwingBall_CS::Distance, R::atLeast(0));
    c.field("Num", &Create_SwingBall_CS::Num, R::atLeast(1));
    c.field("Spacing", &Create_SwingBall_CS::Spacing, R::atLeast(0));
    c.field("Set_Individually", &Create_SwingBall_CS::Set_Individually);
    // Nothing here ties its length to Num: by default Num is 1 while the array is empty, so check
    // the size before indexing.
    c.field("Pos_Array", &Create_SwingBall_CS::Pos_Array);
    c.field("Mass", &Create_SwingBall_CS::Mass, R::above(0));
    c.field("Gravity", &Create_SwingBall_CS::Gravity);
    c.field("Radius", &Create_SwingBall_CS::Radius, R::above(0));
    c.field("Range", &Create_SwingBall_CS::Range, R::atLeast(0));
    c.field("Spring", &Create_SwingBall_CS::Spring, R::atLeast(0));
    c.field("Damper", &Create_SwingBall_CS::Damper, R::atLeast(0));
    c.field("Layer", &Create_SwingBall_CS::Layer, R::between(0, 31));
    c.field("Collider_Material", &Create_SwingBall_CS::Collider_Material);
    c.field("Has_Changed", &Create_SwingBall_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun
