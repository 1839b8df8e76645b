#pragma once

// The offscreen picture the scene is drawn into (render scale × the view size, at most the largest
// renderbuffer the context allows), stretched onto the window afterwards; and reading the window back.

#include "engine/core/Color.h"

namespace Brackenfold::Engine {
class Log;
struct Image;
} // namespace Brackenfold::Engine

namespace Brackenfold::Engine::gl {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Reads the context's limits; once, before the first frame.
    void create();
    // Makes the picture width × height (remade when the size changes), binds it and clears it to `sky`
    // with the depth.
    void begin(int width, int height, const Color& sky, Log& log);
    // Stretches the picture onto the window's width × height and leaves the window bound.
    void stretchToWindow(int width, int height);
    // The window's picture (width × height, rows from the top, opaque); false when it cannot be read.
    static bool readWindow(int width, int height, Image& out);

private:
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int width_ = 0, height_ = 0;
    int maxRenderbuffer_ = 4096;
};

} // namespace Brackenfold::Engine::gl
