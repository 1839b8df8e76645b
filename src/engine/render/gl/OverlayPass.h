#pragma once

// The 2D overlay (the user interface's draw list) over the window's picture at the window's resolution:
// the quads in their order, blended, with neither depth nor culling. Images are the texture cache's by name;
// glyph pages live here as one-channel textures kept in step with the list's pages.

#include <cstdint>
#include <vector>

namespace Brackenfold::Engine {
class Log;
struct DrawList2D;
} // namespace Brackenfold::Engine

namespace Brackenfold::Engine::gl {

class TextureCache;

class OverlayPass {
public:
    OverlayPass() = default;
    ~OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;

    // False when the program does not build.
    bool create(bool desktop, Log& log);
    // Draws the list onto the window (width × height pixels).
    void draw(const DrawList2D& list, TextureCache& textures, int width, int height);

private:
    // The glyph pages on the GPU as the list has them: new pages made, changed rows sent again.
    void syncGlyphPages(const DrawList2D& list);
    void dropGlyphPages();

    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int uScreen_ = -1, uColor_ = -1, uTexture_ = -1, uAlphaAtlas_ = -1, uFill_ = -1;
    std::vector<unsigned> glyphTextures_; // one per glyph page
    // The list the pages were last brought in step with.
    const void* glyphMaker_ = nullptr;
    int glyphGeneration_ = 0;
    std::uint64_t glyphSerial_ = 0;
};

} // namespace Brackenfold::Engine::gl
