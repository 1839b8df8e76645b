/*
 * Turns UTF-8 text into textured quads, rasterising glyphs on demand into shared coverage pages.
 * For each character, layout walks a chain of fonts, takes the glyph from the cache or has it
 * drawn and packed, and then aligns the finished lines in the rectangle. Fonts are loaded once per
 * file, failures included. Newly drawn rows are recorded per page until takeDirtyRows collects
 * them. The glyph cache and the pages are dropped together, and only at the start of a layout,
 * because a running layout holds pointers to glyphs.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/data/AssetNames.h"
#include "engine/ui/UiElements.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stb_truetype.h>
#include <system_error>

namespace Brackenfold::Engine {

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // One code point comes from at least one byte, so this reserve is enough.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            // A stray continuation byte or an invalid lead byte gives one replacement character,
            // and decoding resumes at the next byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The whole sequence must lie within the text before its bytes are read. A text ending in
        // E2 82 fails here, and each of the two bytes becomes a replacement character.
        bool ok = i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A loaded font file. `info` keeps pointing into `data`, so the bytes must stay unchanged and in
// place while the font is in use. An entry that is not `ok` records a failed load.
struct FontLibrary::Font {
    std::string data;
    stbtt_fontinfo info{};
    bool ok = false;
    int ascent = 0, descent = 0; // font units
};

// A glyph made at one pixel height: its box on a page (none for an empty glyph such as a space), its offset
// from the pen on the baseline (y down, as the font rasteriser gives it) and its advance.
struct FontLibrary::Glyph {
    // Index into the pages; -1 means that there is nothing to draw, though the advance still
    // counts.
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;
    int xoff = 0, yoff = 0;
    float advance = 0;
};

FontLibrary::FontLibrary(Log& log, FontFiles files) : log_(log), files_(std::move(files)) {}
// Defined here because Font is a complete type only in this file, and destroying the owned fonts
// needs that.
FontLibrary::~FontLibrary() = default;

void FontLibrary::setAssetRoot(const std::filesystem::path& root) {
    if (root == files_.assetRoot) return;
    files_.assetRoot = root;
    // The paths found for names depend on the root, and so do the failed lookups, so both are
    // searched again. Loaded fonts are kept by full path and remain valid.
    named_.clear();
}

FontLibrary::Font* FontLibrary::fontAt(const std::filesystem::path& file) {
    const std::string key = file.string();
    // A failed file is found here too, so it is neither read nor warned about a second time.
    if (auto it = byFile_.find(key); it != byFile_.end()) {
        Font* f = fonts_[it->second].get();
        return f->ok ? f : nullptr;
    }
    auto font = std::make_unique<Font>();
    std::ifstream in(file, std::ios::binary);
    if (in) font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const unsigned char*>(font->data.data());
    font->ok = !font->data.empty() && stbtt_GetFontOffsetForIndex(bytes, 0) >= 0 &&
               stbtt_InitFont(&font->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)) != 0;
    if (font->ok) {
        int gap = 0;
        stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &gap);
        // A font without a positive height is rejected, since scaling to a pixel height divides by
        // ascent minus descent.
        font->ok = font->ascent - font->descent > 0;
    }
    if (!font->ok) {
        font->data.clear();
        log_.warning("Font '" + key + "' could not be read; texts are drawn with the fonts that exist.");
    }
    // The index is taken before the push, so it is the new font's own. It stays valid because
    // fonts are only ever appended, and it also serves as the font's part of the glyph key.
    byFile_.emplace(key, fonts_.size());
    fonts_.push_back(std::move(font));
    Font* f = fonts_.back().get();
    return f->ok ? f : nullptr;
}

// Looks in the game's fonts first and then in the system folders in their order. An empty path
// means not found; that result is remembered as well, so the warning comes once per name until the
// asset root changes.
std::filesystem::path FontLibrary::fileOf(const std::string& name) {
    if (name.empty()) return {};
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    std::filesystem::path found;
    // With an error code the file checks report a failure as false instead of throwing.
    std::error_code ec;
    if (isValidAssetName(name)) {
        if (!files_.assetRoot.empty() &&
            std::filesystem::is_regular_file(files_.assetRoot / "fonts" / (name + ".ttf"), ec))
            found = files_.assetRoot / "fonts" / (name + ".ttf");
        for (std::size_t i = 0; found.empty() && i < files_.systemFolders.size(); ++i)
            if (std::filesystem::is_regular_file(files_.systemFolders[i] / (name + ".ttf"), ec))
                found = files_.systemFolders[i] / (name + ".ttf");
    }
    if (found.empty())
        log_.warning("Font '" + name +
                     "' is not among the game's or the system's fonts; texts in it use the " +
                     "default font.");
    return named_.emplace(name, found).first->second;
}

// Hands over the rows changed since the last call, top inclusive and bottom exclusive, and resets
// them. Equal values mean that nothing changed, which is also the answer for a page that does not
// exist.
std::pair<int, int> FontLibrary::takeDirtyRows(int page) {
    if (page < 0 || page >= static_cast<int>(pages_.size())) return {0, 0};
    GlyphPage& p = pages_[static_cast<std::size_t>(page)];
    const std::pair<int, int> rows{p.dirtyTop, p.dirtyBottom};
    p.dirtyTop = p.dirtyBottom = 0;
    return rows;
}

// Shelf packing: glyphs side by side in rows as tall as their tallest, a new row when one is full, a new
// page when the last page is. One pixel of space around each glyph keeps filtering from bleeding.
bool FontLibrary::place(int width, int height, int& page, int& x, int& y) {
    // The extra pixel lies to the left and above. A glyph 10 wide on an empty shelf covers columns
    // 1 to 10, the shelf moves on to 11, and the next glyph starts at 12.
    const int w = width + 1, h = height + 1;
    // Too large even for an empty page; refused before any shelf or page changes.
    if (w > kPageSize || h > kPageSize) return false;
    if (!pages_.empty() && shelfX_ + w > kPageSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Checked after the row change, because the new row may already lie too low. The shelf values
    // describe the last page only, so earlier pages are never filled further.
    if (pages_.empty() || shelfY_ + h > kPageSize) {
        GlyphPage p;
        p.size = kPageSize;
        p.coverage.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
        pages_.push_back(std::move(p));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = shelfX_ + 1;
    y = shelfY_ + 1;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const FontLibrary::Glyph* FontLibrary::glyph(Font& font, int fontIndex, int glyphIndex, int pixels) {
    // Font index from bit 48, pixel height in bits 32 to 47, glyph index below: font 1 at 32
    // pixels, glyph 5 gives 0x0001002000000005. The height must fit 16 bits, which layout ensures
    // by capping it at 0xffff.
    const std::uint64_t key = (static_cast<std::uint64_t>(fontIndex) << 48) |
                              (static_cast<std::uint64_t>(pixels) << 32) |
                              static_cast<std::uint32_t>(glyphIndex);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    const float scale = stbtt_ScaleForPixelHeight(&font.info, static_cast<float>(pixels));
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font.info, glyphIndex, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font.info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    g.xoff = x0;
    g.yoff = y0;
    if (x1 > x0 && y1 > y0 && !stbtt_IsGlyphEmpty(&font.info, glyphIndex) &&
        place(x1 - x0, y1 - y0, g.page, g.x, g.y)) {
        g.width = x1 - x0;
        g.height = y1 - y0;
        // Fetched only after place(), which may add a page and move the others.
        GlyphPage& p = pages_[static_cast<std::size_t>(g.page)];
        stbtt_MakeGlyphBitmap(&font.info, p.coverage.data() + static_cast<std::size_t>(g.y) * p.size + g.x,
                              g.width, g.height, p.size, scale, scale, glyphIndex);
        // Equal bounds mean a page with no changes waiting, so the range starts afresh; otherwise
        // it grows to cover both the old rows and the new ones.
        if (p.dirtyTop == p.dirtyBottom) {
            p.dirtyTop = g.y;
            p.dirtyBottom = g.y + g.height;
        } else {
            p.dirtyTop = std::min(p.dirtyTop, g.y);
            p.dirtyBottom = std::max(p.dirtyBottom, g.y + g.height);
        }
    } else {
        // Empty glyphs and those too large for a page are cached without a picture, so they still
        // move the pen and are not tried again.
        g.page = -1;
    }
    return &glyphs_.emplace(key, g).first->second;
}

TextLayout FontLibrary::layout(std::string_view text, const TextStyle& style, const ScreenRect& rect) {
    TextLayout out;
    if (text.empty() || style.pixels <= 0) return out;
    // Quads from earlier layouts refer to the dropped pages, and the new generation number marks
    // that. The limit is tested only here, so a single layout may go beyond it.
    if (static_cast<int>(pages_.size()) > kMaxPages) {
        glyphs_.clear();
        pages_.clear();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
        ++generation_;
    }
    const int pixels = std::min(style.pixels, 0xffff);

    // The chain of fonts, each loaded when a character first needs it.
    std::vector<std::filesystem::path> chain;
    const std::filesystem::path named = fileOf(style.font);
    if (!named.empty()) chain.push_back(named);
    if (style.preferJapanese && named.empty()) chain.push_back(files_.japaneseFont);
    chain.push_back(files_.defaultFont);
    chain.push_back(files_.japaneseFont);
    // Keeps the first occurrence of each font. With Japanese preferred and no named font,
    // [Japanese, default, Japanese] becomes [Japanese, default]. Going backwards keeps an erase
    // from shifting entries not yet compared.
    for (std::size_t i = 0; i < chain.size(); ++i)
        for (std::size_t j = chain.size(); j-- > i + 1;)
            if (chain[j] == chain[i]) chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(j));
    struct Link {
        Font* font = nullptr;
        int index = -1;
        bool tried = false;
    };
    std::vector<Link> links(chain.size());
    auto linkAt = [&](std::size_t i) -> Link& {
        Link& l = links[i];
        if (!l.tried) {
            l.tried = true;
            l.font = fontAt(chain[i]);
            // The lookup cannot fail, since fontAt has just entered this path.
            if (l.font) l.index = static_cast<int>(byFile_.at(chain[i].string()));
        }
        return l;
    };
    // The first font that exists sets the line metrics.
    const Font* primary = nullptr;
    for (std::size_t i = 0; i < chain.size() && !primary; ++i)
        primary = linkAt(i).font;
    if (!primary) return out;
    const float primaryScale = stbtt_ScaleForPixelHeight(&primary->info, static_cast<float>(pixels));
    const float ascent = static_cast<float>(primary->ascent) * primaryScale;
    const float descent = static_cast<float>(primary->descent) * primaryScale;

    struct Placed {
        const Glyph* glyph;
        float penX;
    };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0.0f);
    for (const char32_t cp : decodeUtf8(text)) {
        if (cp == U'\n') {
            lines.emplace_back();
            widths.push_back(0);
            continue;
        }
        // Tabs and carriage returns fall here too and take up no width.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue; // control characters
        for (std::size_t i = 0; i < chain.size(); ++i) {
            Link& l = linkAt(i);
            if (!l.font) continue;
            const int index = stbtt_FindGlyphIndex(&l.font->info, static_cast<int>(cp));
            // Glyph 0 means that the font lacks the character, so the next font is asked. A
            // character that no font has is left out without any advance.
            if (index == 0) continue;
            const Glyph* g = glyph(*l.font, l.index, index, pixels);
            // The line's width so far is also the pen position. It stays fractional, so rounding
            // does not add up along the line.
            lines.back().push_back({g, widths.back()});
            widths.back() += g->advance;
            break;
        }
    }

    const float lineHeight = static_cast<float>(pixels) * style.lineSpacing;
    // Line spacing counts only between baselines. Three lines at 20 pixels and spacing 1.5, with
    // ascent 16 and descent -4, give 2 * 30 + 20 = 80.
    out.blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + (ascent - descent);
    // The block is centred vertically: 80 high in a rectangle from 0 to 100, its top is at 90 and
    // the first baseline, with ascent 16, at 74. A taller block sticks out equally at both ends.
    const float top = rect.y + rect.height * 0.5f + out.blockHeight * 0.5f; // y up
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float x = rect.x;
        if (style.alignment == TextAlign::Centre) x = rect.x + (rect.width - widths[i]) * 0.5f;
        if (style.alignment == TextAlign::Right) x = rect.x + rect.width - widths[i];
        const float baseline = top - ascent - static_cast<float>(i) * lineHeight;
        for (const Placed& p : lines[i]) {
            const Glyph& g = *p.glyph;
            if (g.page < 0) continue;
            const auto size = static_cast<float>(kPageSize);
            // Rounds the offset within the line to a whole pixel: pen 10.6 with offset 1 gives 12.
            // The line's own start is not rounded.
            const float left = x + std::floor(p.penX + static_cast<float>(g.xoff) + 0.5f);
            GlyphQuad q;
            q.page = g.page;
            q.x0 = left;
            q.x1 = left + static_cast<float>(g.width);
            // The offset counts downwards and y upwards, hence the minus: baseline 74, offset -15
            // and height 18 give a top of 89 and a bottom of 71.
            q.y1 = baseline - static_cast<float>(g.yoff);
            q.y0 = q.y1 - static_cast<float>(g.height);
            q.s0 = static_cast<float>(g.x) / size;
            q.s1 = static_cast<float>(g.x + g.width) / size;
            q.tTop = static_cast<float>(g.y) / size;
            q.tBottom = static_cast<float>(g.y + g.height) / size;
            out.quads.push_back(q);
        }
    }
    out.lineWidths = std::move(widths);
    return out;
}

} // namespace Brackenfold::Engine
