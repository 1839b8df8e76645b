#pragma once

// What the tests that open a real window share: the message when none opens, the leak-check guard for the GL
// driver, the window's renderer and its picture, and pixel comparisons.

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GlPresenter.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <memory>

namespace Brackenfold::Engine::Testing {

inline constexpr const char* kNoDisplay =
    "No window could be opened here; run the tests under xvfb-run to include the window tests.";

// Keeps every library loaded so far (the GL driver among them) in memory until the process ends, so the
// sanitizer build's leak check finds the driver's memory still held by the driver, instead of reporting it
// as lost by a library that was unloaded when the window closed.
inline void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

struct Rgb {
    int r, g, b;
};
inline Rgb pixel(const Image& image, float viewportX, float viewportY) {
    const int x = std::clamp(static_cast<int>(viewportX * image.width), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>((1 - viewportY) * image.height), 0, image.height - 1);
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}
inline int byte(float channel) {
    return static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255 + 0.5f);
}
inline void expectNear(Rgb got, Rgb want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

// The window's renderer, sized to it; the window's context is made current first.
inline std::unique_ptr<Presenter> makeWindowPresenter(Window& window, Log& log) {
    window.makeCurrent();
    auto presenter = GlPresenter::create(log);
    if (presenter) presenter->setViewSize(window.pixelWidth(), window.pixelHeight());
    return presenter;
}

// The picture a window's renderer last drew, before the swap.
inline bool readWindowFrame(const Presenter& presenter, Image& out) {
    const auto* gl = dynamic_cast<const GlPresenter*>(&presenter);
    return gl && gl->readFrame(out);
}

} // namespace Brackenfold::Engine::Testing
