#include "builder/Gear_Builders.h"

namespace Brackenfold::Oakrun::Builder {

void layTrackBelts(Context& /*ctx*/, Node& /*hull*/) {}

} // namespace Brackenfold::Oakrun::Builder
