#include "builder/Gear_Builders.h"
#include "game/mobility/Create_SwingBall_CS.h"

namespace Brackenfold::Oakrun::Builder {

void buildSwingBalls(Context& ctx, Node& group, Create_SwingBall_CS& /*r*/) {
    ctx.warning(group, "this kind of running gear is not assembled yet; the group stays empty.");
}

} // namespace Brackenfold::Oakrun::Builder
