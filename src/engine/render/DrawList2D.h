#pragma once

// What is drawn over the scene's picture (the user interface) as plain 2D quads in draw order. No GL and no
// user-interface types: the UI layer fills the list (engine/ui/UiDrawList.h) and the window's presenter only
// draws it, at the window's resolution, each quad blended over those before it.

#include "engine/core/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brackenfold::Engine {

class Scene;

// A page of glyph coverage (one byte a pixel, rows from the top), drawn as white whose alpha is the coverage.
// The bytes belong to whoever made the list and stay valid until it makes the next one.
struct GlyphPageImage {
    int size = 0; // pixels along each side
    const std::uint8_t* coverage = nullptr;
    int dirtyTop = 0, dirtyBottom = 0; // rows changed since the maker's previous list; none when equal
};

struct Quad2D {
    // Window pixels from the bottom left, y up: (x0, y0) the bottom left corner, (x1, y1) the top right.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Texture coordinates at (x0, y0) and at (x1, y1); t = 0 is the picture's bottom row for images and a
    // page's top row for glyphs.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Color color{}; // multiplies the texture
    // 0 to 1: only that share of a full turn about the quad's centre shows, clockwise from the top; < 0: all.
    float radialFill = -1;
    int image = -1;     // a texture by name: an index into DrawList2D::images
    int glyphPage = -1; // else a glyph page: an index into DrawList2D::glyphPages
};

struct DrawList2D {
    std::vector<Quad2D> quads;
    // Texture names as materials use them (textures/NAME.png, else a pattern made by name, else white);
    // an empty name is white.
    std::vector<std::string> images;
    std::vector<GlyphPageImage> glyphPages;
    // Which pages these are: lists with the same maker and generation and consecutive serial numbers hold
    // the same pages, changed only in their dirty rows and by pages added at the end; a list that differs
    // from the one before it in any of these holds pages that are all new to whoever draws it.
    const void* glyphMaker = nullptr; // compared, never followed
    int glyphGeneration = 0;
    std::uint64_t serial = 0;

    void clear() {
        quads.clear();
        images.clear();
        glyphPages.clear();
    }
    // The index of an image name, added when the list does not have it yet.
    int imageIndex(const std::string& name);
};

// Makes the draw list of what goes over a scene's picture. The runtime keeps the user interface's
// (Runtime::overlay) for the presenters that draw its scenes.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    // The list for the scene on a view of width × height pixels; valid until the next call.
    virtual const DrawList2D& build(Scene& scene, int width, int height) = 0;
};

} // namespace Brackenfold::Engine
