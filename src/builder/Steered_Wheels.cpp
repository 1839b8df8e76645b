#include "builder/Gear_Builders.h"
#include "game/mobility/Create_SteeredWheel_CS.h"

namespace Brackenfold::Oakrun::Builder {

void buildSteeredWheels(Context& ctx, Node& group, Create_SteeredWheel_CS& /*r*/) {
    ctx.warning(group, "this kind of running gear is not assembled yet; the group stays empty.");
}

} // namespace Brackenfold::Oakrun::Builder
