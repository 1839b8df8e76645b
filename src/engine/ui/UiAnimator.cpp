/*
 * Blinks the image on the same node by overwriting its alpha while "Flash" is set, then puts the
 * saved alpha back once.
 */
#include "engine/ui/UiAnimator.h"

#include "engine/core/Clock.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiElements.h"

#include <cmath>

namespace Brackenfold::Engine {

bool UiAnimator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void UiAnimator::setBool(const std::string& name, bool value) {
    bools_[name] = value;
}

void UiAnimator::onFrame() {
    UiImage* image = node().get<UiImage>();
    if (!image) return;
    if (getBool("Flash")) {
        // Saved only while negative (nothing kept yet), or the 0 of an off phase would replace the
        // image's own alpha.
        if (baseAlpha_ < 0) baseAlpha_ = image->color.a;
        const double phase = std::fmod(time().unscaledTime(), 1.0);
        image->color.a = phase < 0.5 ? baseAlpha_ : 0.0f;
    } else if (baseAlpha_ >= 0) {
        image->color.a = baseAlpha_;
        baseAlpha_ = -1;
    }
}

} // namespace Brackenfold::Engine
