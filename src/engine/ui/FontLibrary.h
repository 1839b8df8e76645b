#pragma once

// Fonts and text layout for drawing texts, with no GL in it: the fonts are read from TrueType files, each
// glyph is rasterised once per pixel height into pages of coverage (one byte a pixel) that grow in number as
// texts need more glyphs, and a text is laid out into quads on those pages. The presenter only uploads the
// pages and draws the quads; headless runs never make one.
//
// Glyphs come from a chain of fonts: the text's own font (fonts/NAME.ttf in the asset folder, else a system
// font of that name), else DejaVu Sans; then, for every character the first font lacks (Japanese, Chinese),
// the Japanese font VL Gothic. When the device's language is Japanese, texts in the default font take VL
// Gothic first, so Japanese punctuation and digits match the Japanese letters. A font file that is missing
// or broken is reported once, naming the file, and the text is drawn with the fonts that exist; an unknown
// font name is reported once and the default chain is used.

#include "engine/ui/Pointer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {

class Log;
enum class TextAlign;

// Code points of UTF-8 text; a malformed sequence gives U+FFFD and decoding goes on after its first byte.
std::vector<char32_t> decodeUtf8(std::string_view text);

// Where the fonts are.
struct FontFiles {
    std::filesystem::path assetRoot; // fonts/NAME.ttf under it comes first; empty: none
    std::vector<std::filesystem::path> systemFolders = {"/usr/share/fonts/truetype/dejavu",
                                                        "/usr/share/fonts/truetype/vlgothic"};
    std::filesystem::path defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path japaneseFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
};

// One square page of glyph coverage, rows from the top. Rows `dirtyTop` to `dirtyBottom` (exclusive) changed
// since the presenter last took them (`takeDirtyRows`); an empty range when none did.
struct GlyphPage {
    int size = 0;
    std::vector<std::uint8_t> coverage;
    int dirtyTop = 0, dirtyBottom = 0;
};

// A glyph's quad: screen pixels from the bottom left (y up; x0, y0 the bottom left corner), and its place on
// its page in texture coordinates: s across, t = row / size down the page (tTop at y1, tBottom at y0).
struct GlyphQuad {
    int page = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float s0 = 0, s1 = 0, tTop = 0, tBottom = 0;
};

struct TextStyle {
    std::string font;            // empty: the default font
    int pixels = 24;             // the font's pixel height (ascent to descent)
    float lineSpacing = 1;       // lines are pixels × lineSpacing apart
    TextAlign alignment{};       // of each line inside the rectangle
    bool preferJapanese = false; // the device's language is Japanese
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<float> lineWidths; // the advance of each line, in pixels
    float blockHeight = 0;         // from the first line's ascent to the last line's descent
};

class FontLibrary {
public:
    explicit FontLibrary(Log& log, FontFiles files = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The asset folder whose fonts/ is searched first (the runtime's, set by the presenter every frame).
    void setAssetRoot(const std::filesystem::path& root);

    // Lines split at '\n', each aligned inside the rectangle, the block centred in its height. Characters
    // that no font of the chain has (and control characters) draw nothing and take no room. Glyphs missing
    // from the pages are made here.
    TextLayout layout(std::string_view text, const TextStyle& style, const ScreenRect& rect);

    const std::vector<GlyphPage>& pages() const { return pages_; }
    // Changes whenever the pages were dropped and started afresh (then every page is new).
    int generation() const { return generation_; }
    // The changed rows of a page, which then count as taken: {top, bottom}, top == bottom when none changed.
    std::pair<int, int> takeDirtyRows(int page);
    // Pixels along a page's side.
    static constexpr int kPageSize = 1024;
    // Beyond this many pages the glyphs are made afresh (at the start of a layout), so a long run through
    // many sizes and scripts stays within bounds.
    static constexpr int kMaxPages = 16;

private:
    struct Font;
    struct Glyph;
    Font* fontAt(const std::filesystem::path& file);
    // The file of a font name, looked up once (again after the asset folder changes); empty when unknown.
    std::filesystem::path fileOf(const std::string& name);
    const Glyph* glyph(Font& font, int fontIndex, int glyphIndex, int pixels);
    bool place(int width, int height, int& page, int& x, int& y);

    Log& log_;
    FontFiles files_;
    std::vector<std::unique_ptr<Font>> fonts_;            // loaded or failed, each file once
    std::unordered_map<std::string, std::size_t> byFile_; // file -> index in fonts_
    std::unordered_map<std::uint64_t, Glyph> glyphs_;     // (font, glyph, pixels) -> its place
    std::vector<GlyphPage> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0; // the packing position on the last page
    int generation_ = 0;
    std::unordered_map<std::string, std::filesystem::path> named_; // font name -> file, empty: unknown
};

} // namespace Brackenfold::Engine
