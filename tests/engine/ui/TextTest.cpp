// Texts without a window: the font library's layout (font chain, Japanese fallback, glyph pages, missing
// fonts) and texts taken from text assets.

#include "engine/data/SceneLoader.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextAsset.h"
#include "engine/ui/UiElements.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace Brackenfold::Engine;

const FontFiles kSystem{};

bool isFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

int warningsNaming(const Log& log, const std::string& what) {
    int n = 0;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Warning && line.text.find(what) != std::string::npos) ++n;
    return n;
}

float width(FontLibrary& fonts, std::string_view text, bool japanese = false) {
    TextStyle style;
    style.pixels = 24;
    style.preferJapanese = japanese;
    const TextLayout l = fonts.layout(text, style, {0, 0, 400, 100});
    return l.lineWidths.empty() ? 0.0f : l.lineWidths[0];
}

// Inked pixels of a glyph's box on its page.
int inkOf(const FontLibrary& fonts, const GlyphQuad& q) {
    const GlyphPage& page = fonts.pages().at(static_cast<std::size_t>(q.page));
    int ink = 0;
    for (int y = static_cast<int>(q.tTop * page.size); y < static_cast<int>(q.tBottom * page.size); ++y)
        for (int x = static_cast<int>(q.s0 * page.size); x < static_cast<int>(q.s1 * page.size); ++x)
            ink += page.coverage[static_cast<std::size_t>(y) * page.size + x] > 0;
    return ink;
}

class Fonts : public ::testing::Test {
protected:
    Fonts() {
        log.setCapture(true);
        log.setPrinting(false);
    }
    void requireBoth() {
        if (!isFile(kSystem.defaultFont) || !isFile(kSystem.japaneseFont))
            GTEST_SKIP() << "needs " << kSystem.defaultFont << " and " << kSystem.japaneseFont
                         << " (fonts-dejavu-core, fonts-vlgothic)";
    }
    Log log;
};

// Japanese letters, which DejaVu Sans lacks, come from VL Gothic with real advances and ink; Latin letters
// keep DejaVu's advances in a mixed line, unless the device speaks Japanese, when VL Gothic comes first.
TEST_F(Fonts, JapaneseTextTakesItsGlyphsFromTheJapaneseFont) {
    requireBoth();
    FontLibrary fonts(log);
    const std::string tank = "\xE6\x88\xA6\xE8\xBB\x8A"; // 戦車
    TextStyle style;
    style.pixels = 24;
    const TextLayout l = fonts.layout(tank, style, {0, 0, 400, 100});
    ASSERT_EQ(l.lineWidths.size(), 1u);
    EXPECT_GT(l.lineWidths[0], 2 * 0.6f * 24) << "two full-width letters";
    EXPECT_LT(l.lineWidths[0], 2 * 1.1f * 24);
    ASSERT_EQ(l.quads.size(), 2u);
    EXPECT_GT(l.quads[1].x0, l.quads[0].x0);
    for (const GlyphQuad& q : l.quads)
        EXPECT_GT(inkOf(fonts, q), 20);

    const float latin = width(fonts, "Tank ");
    EXPECT_NEAR(width(fonts, "Tank " + tank), latin + l.lineWidths[0], 0.01f);
    EXPECT_NE(width(fonts, "Tank ", true), latin) << "VL Gothic's Latin letters are narrower";
    EXPECT_NEAR(width(fonts, tank, true), l.lineWidths[0], 0.01f);
    EXPECT_EQ(log.warningCount(), 0);
}

// A character no font has, and control characters, take no room; lines split at '\n' and each is aligned
// on its own.
TEST_F(Fonts, MissingCharactersTakeNoRoomAndLinesAlignApart) {
    requireBoth();
    FontLibrary fonts(log);
    EXPECT_NEAR(width(fonts, "E\xEE\x80\x80\tE"), width(fonts, "EE"), 0.01f); // U+E000 and a tab
    EXPECT_EQ(width(fonts, "\xEE\x80\x80"), 0.0f);

    TextStyle style;
    style.pixels = 20;
    style.alignment = TextAlign::Right;
    const TextLayout l = fonts.layout("HH\nH", style, {10, 10, 200, 100});
    ASSERT_EQ(l.lineWidths.size(), 2u);
    ASSERT_EQ(l.quads.size(), 3u);
    EXPECT_NEAR(l.lineWidths[0], 2 * l.lineWidths[1], 0.01f);
    EXPECT_GT(l.quads[0].y0, l.quads[2].y1) << "the second line is below the first";
    EXPECT_NEAR(l.quads[1].x1, l.quads[2].x1, 1.0f) << "both lines end at the right edge";
    EXPECT_NEAR(l.quads[2].x1, 210, 3.0f);
}

// Glyphs go onto more pages as they are needed, each glyph's box on its page holds its ink, and past the
// page limit the pages start afresh at the next layout.
TEST_F(Fonts, GlyphPagesGrowForManyGlyphsAndStartAfreshPastTheLimit) {
    requireBoth();
    FontLibrary fonts(log);
    std::string many;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 600; ++cp) { // CJK ideographs (most of them there), UTF-8
        many.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        many.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        many.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    TextStyle style;
    style.pixels = 100;
    const TextLayout big = fonts.layout(many, style, {0, 0, 100, 100});
    EXPECT_GT(big.quads.size(), 300u);
    EXPECT_GE(fonts.pages().size(), 2u);
    int inked = 0;
    for (const GlyphQuad& q : big.quads) {
        ASSERT_LT(q.page, static_cast<int>(fonts.pages().size()));
        EXPECT_LE(q.s1, 1.0f);
        EXPECT_LE(q.tBottom, 1.0f);
        inked += inkOf(fonts, q) > 0;
    }
    EXPECT_EQ(inked, static_cast<int>(big.quads.size()));
    // The rows that changed are handed out once.
    const auto [top, bottom] = fonts.takeDirtyRows(0);
    EXPECT_LT(top, bottom);
    const auto again = fonts.takeDirtyRows(0);
    EXPECT_EQ(again.first, again.second);

    style.pixels = 250;
    fonts.layout(many, style, {0, 0, 100, 100});
    ASSERT_GT(static_cast<int>(fonts.pages().size()), FontLibrary::kMaxPages);
    const int generation = fonts.generation();
    style.pixels = 24;
    const TextLayout small = fonts.layout("Tank", style, {0, 0, 100, 100});
    EXPECT_NE(fonts.generation(), generation);
    EXPECT_EQ(fonts.pages().size(), 1u);
    for (const GlyphQuad& q : small.quads)
        EXPECT_GT(inkOf(fonts, q), 0);
}

// A font file that is missing is reported once, by its file, and the text draws with the fonts that exist;
// with none at all it draws nothing.
TEST_F(Fonts, AMissingFontFileIsReportedOnceAndTheRestStillDraws) {
    const std::filesystem::path nowhere = "/nonexistent/oakrun-fonts";
    struct Case {
        const char* what;
        std::filesystem::path latin, japanese;
        std::size_t quadsOfMixed; // "Tank 戦車": four Latin letters, a space, two Japanese letters
    } cases[] = {
        {"no Japanese font", kSystem.defaultFont, nowhere / "VL-Gothic-Regular.ttf", 4},
        {"no default font", nowhere / "DejaVuSans.ttf", kSystem.japaneseFont, 6},
        {"no font at all", nowhere / "DejaVuSans.ttf", nowhere / "VL-Gothic-Regular.ttf", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto usable = [&](const std::filesystem::path& f) {
            return f.string().starts_with(nowhere.string()) || isFile(f);
        };
        if (!usable(c.latin) || !usable(c.japanese)) continue; // a system font this case needs is absent
        {
            log.clearLines();
            FontFiles files;
            files.defaultFont = c.latin;
            files.japaneseFont = c.japanese;
            FontLibrary fonts(log, files);
            TextStyle style;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(fonts.layout("Tank \xE6\x88\xA6\xE8\xBB\x8A", style, {0, 0, 400, 100}).quads.size(),
                          c.quadsOfMixed);
            for (const auto& file : {c.latin, c.japanese})
                EXPECT_EQ(warningsNaming(log, "'" + file.string() + "'"), isFile(file) ? 0 : 1) << file;
        }
    }
}

// A text's font by name: fonts/NAME.ttf in the asset folder first, then the system's fonts of that name
// (VL Gothic by its file name, as the Japanese switch sets it); an unknown name is reported once and draws
// in the default font.
TEST_F(Fonts, NamedFontsComeFromTheAssetFolderThenTheSystem) {
    requireBoth();
    const std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!isFile(mono)) GTEST_SKIP() << "no " << mono;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("oakrun-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::copy_file(mono, root / "fonts" / "Mono.ttf");
    std::filesystem::copy_file(mono, root / "fonts" / "DejaVuSans.ttf"); // the game's own over the system's

    FontLibrary fonts(log);
    fonts.setAssetRoot(root);
    auto widthIn = [&](const std::string& font) {
        TextStyle style;
        style.font = font;
        return fonts.layout("iiWW", style, {0, 0, 400, 100}).lineWidths.at(0);
    };
    const float plain = widthIn("");
    const float monospaced = widthIn("Mono");
    EXPECT_NE(monospaced, plain);
    EXPECT_FLOAT_EQ(widthIn("DejaVuSans"), monospaced);
    EXPECT_FLOAT_EQ(widthIn("VL-Gothic-Regular"), width(fonts, "iiWW", true));
    for (const char* unknown : {"No_Such_Font", "../fonts/Mono"}) {
        EXPECT_FLOAT_EQ(widthIn(unknown), plain) << unknown;
        EXPECT_FLOAT_EQ(widthIn(unknown), plain) << unknown;
        EXPECT_EQ(warningsNaming(log, std::string("'") + unknown + "'"), 1) << unknown;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// ---- text assets ------------------------------------------------------------------------------------------

struct TempAssets {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("oakrun-text-" + std::to_string(::getpid()));
    TempAssets() { std::filesystem::create_directories(root / "text"); }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / "text" / (name + ".txt"), std::ios::binary) << bytes;
    }
};

Runtime makeRuntime(const std::filesystem::path& assets) {
    RuntimeSettings settings;
    settings.assetRoot = assets;
    return Runtime(settings);
}

// The game's licence notice reaches a text through its `textAsset` field in scene data, whole, as the
// file has it (the line end at its end dropped).
TEST(TextAssets, SceneTextTakesTheLicenceNotice) {
    RuntimeSettings settings;
    settings.assetRoot = OAKRUN_TEST_ASSET_DIR;
    Runtime rt(settings);
    rt.log().setCapture(true);
    rt.log().setPrinting(false);
    Scene& scene = rt.newScene("Licence");
    ASSERT_TRUE(SceneLoader(rt.assets())
                    .loadTextInto(scene, R"({"objects": [{"name": "Licence_Text", "components": [
                        {"class": "UiRect"},
                        {"class": "UiText", "fields": {"text": "-", "textAsset": "licence"}}]}]})",
                                  "licence-test"));
    scene.createPending();
    const UiText* text = scene.findAll<UiText>().at(0);
    EXPECT_TRUE(
        text->text.starts_with("Oakrun \xE2\x80\x94 Copyright \xC2\xA9 2026 the Oakrun developers. All "
                               "rights reserved.\n"))
        << text->text;
    for (const char* library : {"Bullet Physics", "Recast/Detour", "SDL2", "libepoxy", "stb", "OpenAL Soft",
                                "libsndfile", "nlohmann-json", "{fmt}", "CLI11", "DejaVu", "VL Gothic"})
        EXPECT_NE(text->text.find(library), std::string::npos) << library;
    EXPECT_NE(text->text.back(), '\n');
    EXPECT_EQ(rt.log().errorCount() + rt.log().warningCount(), 0);
}

// Line ends become '\n' and a byte-order mark goes; a bad name or a missing file is an error naming the
// object and the field, and the scene's own text stays.
TEST(TextAssets, FilesAreNormalisedAndBadNamesOrFilesKeepTheSceneText) {
    TempAssets assets;
    assets.write("windows", "\xEF\xBB\xBFone\r\ntwo\rthree\r\n\r\n");
    assets.write("empty", "");
    std::filesystem::create_directories(assets.root / "text" / "folder.txt");
    struct Case {
        const char* name;
        std::string expected;
        const char* error; // part of the error line; nullptr: none
    } cases[] = {
        {"windows", "one\ntwo\nthree", nullptr},
        {"empty", "", nullptr},
        {"../scenes/list", "scene text", "'../scenes/list' is not a valid text asset name."},
        {"/etc/passwd", "scene text", "is not a valid text asset name."},
        {"missing", "scene text", "text asset 'missing' ("},
        {"folder", "scene text", "is missing or not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt = makeRuntime(assets.root);
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        Scene& scene = rt.newScene("Texts");
        Node& n = scene.createNode("Panel");
        auto* text = static_cast<UiText*>(n.add(UiText::staticClass(), false));
        text->text = "scene text";
        text->textAsset = c.name;
        scene.createPending();
        EXPECT_EQ(text->text, c.expected);
        EXPECT_EQ(rt.log().errorCount(), c.error ? 1 : 0);
        if (c.error) {
            ASSERT_FALSE(rt.log().lines().empty());
            const std::string& line = rt.log().lines().back().text;
            EXPECT_NE(line.find(c.error), std::string::npos) << line;
            EXPECT_NE(line.find("Panel: UiText: field 'textAsset'"), std::string::npos) << line;
        }
    }
}

} // namespace
