/*
 * Keeps the picture settings within usable ranges, so that the aspect and the scene size derived
 * from them need no checks of their own.
 */
#include "engine/render/Presenter.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

float Presenter::viewAspect() const {
    return static_cast<float>(viewWidth_) / static_cast<float>(viewHeight_);
}

// A size of 0 × 0 becomes 1 × 1, which keeps viewAspect() from dividing by zero.
void Presenter::setViewSize(int width, int height) {
    viewWidth_ = std::max(1, width);
    viewHeight_ = std::max(1, height);
}

void Presenter::setDisplayRefreshRate(int hz) {
    if (hz > 0) refreshRate_ = hz;
}

void Presenter::setRenderScale(float scale) {
    // std::clamp would let a NaN through, as every comparison with it is false; infinities are
    // clamped.
    if (std::isnan(scale)) return;
    renderScale_ = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

// Rounds to the nearest pixel: 1281 at scale 0.5 gives 641.
int Presenter::sceneWidth() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(viewWidth_) * renderScale_)));
}

int Presenter::sceneHeight() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(viewHeight_) * renderScale_)));
}

void Presenter::copySettingsFrom(const Presenter& other) {
    viewWidth_ = other.viewWidth_;
    viewHeight_ = other.viewHeight_;
    refreshRate_ = other.refreshRate_;
    renderScale_ = other.renderScale_;
}

} // namespace Brackenfold::Engine
