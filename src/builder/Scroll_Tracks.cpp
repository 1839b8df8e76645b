#include "builder/Gear_Builders.h"

namespace Brackenfold::Oakrun::Builder {

void makeScrollTracks(Context& /*ctx*/, Node& /*hull*/) {}

} // namespace Brackenfold::Oakrun::Builder
