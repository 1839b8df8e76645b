/*
 * Keeps an offscreen framebuffer with colour and depth for the scene, and moves pictures between
 * it, the window and memory. A frame calls begin, draws, then calls stretchToWindow; the overlay
 * can then go on top at window resolution. readWindow works on the window alone and needs no
 * target.
 */
#include "engine/render/gl/RenderTarget.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace Brackenfold::Engine::gl {

RenderTarget::~RenderTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
}

void RenderTarget::create() {
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer_);
}

void RenderTarget::begin(int w, int h, const Color& sky, Log& log) {
    // Each side is limited by itself: 5000 x 3000 under a limit of 4096 becomes 4096 x 3000. The
    // limit comes before the size comparison, or an oversized request would remake the buffers on
    // each call.
    w = std::min(w, static_cast<int>(maxRenderbuffer_));
    h = std::min(h, static_cast<int>(maxRenderbuffer_));
    if (!framebuffer_ || w != width_ || h != height_) {
        // The names are made once; a new size only gives them new storage.
        if (!framebuffer_) {
            glGenFramebuffers(1, &framebuffer_);
            glGenRenderbuffers(1, &colorBuffer_);
            glGenRenderbuffers(1, &depthBuffer_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log.error("The offscreen picture of " + std::to_string(w) + " x " + std::to_string(h) +
                      " could not be made.");
        // Noted even when the framebuffer is incomplete, so the error is logged once per size and
        // not again each frame.
        width_ = w;
        height_ = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    // glClear leaves depth alone while depth writes are off, so they are turned on first.
    glDepthMask(GL_TRUE);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTarget::stretchToWindow(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Source and target sizes may differ in shape as well, which undoes the uneven limiting in
    // begin. Linear filtering is allowed only because colour alone is copied. The viewport does
    // not affect a blit; it is set for whatever draws next.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RenderTarget::readWindow(int w, int h, Image& out) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    // Old errors are cleared so that the check after the read speaks for this read only.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The back buffer holds the finished picture only until the buffers are swapped; after that
    // its contents are undefined.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Leaves out untouched on failure.
    if (glGetError() != GL_NO_ERROR) return false;
    // GL gives the bottom row first.
    out.width = w;
    out.height = h;
    out.pixels.resize(rows.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // With h = 3, row 0 of the image comes from row 2 of the buffer, row 1 from row 1 and row 2
    // from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride,
                    out.pixels.data() + static_cast<std::size_t>(y) * stride);
    // A window without an alpha channel may read back anything there.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    return true;
}

} // namespace Brackenfold::Engine::gl
