#pragma once

// The user interface as a 2D draw list (engine/render/DrawList2D.h), which the window's presenter draws over
// the scene: every enabled canvas on an active object, lower sort order first (tree order among equals), its
// elements in tree order (a canvas inside another is drawn as a canvas of its own); on each element its
// image, then its text. An image is one quad over its rectangle, its sprite (white without one) times its
// colour, a radial fill showing its share of a turn; a text is one quad per glyph on the font library's
// pages (the text's font, DejaVu Sans, VL Gothic), laid out at its size in design pixels times the canvas's
// scale, its glyphs page by page. No GL.

#include "engine/render/DrawList2D.h"
#include "engine/ui/FontLibrary.h"

#include <cstdint>
#include <memory>

namespace Brackenfold::Engine {

class Log;
class Scene;
class UiImage;
class UiText;
struct ScreenRect;

// Largest font height a text is laid out at, in pixels.
inline constexpr int kMaxFontPixels = 160;

class UiDrawList : public OverlaySource {
public:
    explicit UiDrawList(Log& log, FontFiles files = {});
    ~UiDrawList() override;

    // The scene's user interface on a screen of width × height pixels. The list's glyph pages are the font
    // library's; their changed rows count as taken by this list.
    const DrawList2D& build(Scene& scene, int width, int height) override;

    // The fonts the texts are laid out with, made on first use (a headless run draws nothing and never
    // makes them).
    FontLibrary& fonts();

private:
    void fill(Scene& scene, int width, int height);
    void addImage(const UiImage& image, const ScreenRect& r);
    void addText(const UiText& text, const ScreenRect& r, float canvasScale, bool japanese);

    Log& log_;
    FontFiles files_;
    std::unique_ptr<FontLibrary> fonts_;
    DrawList2D list_;
    std::uint64_t serial_ = 0;
};

} // namespace Brackenfold::Engine
