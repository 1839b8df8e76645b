// The user interface's draw list, without GL: which quads a canvas gives, in which order, where, with which
// image, fill or glyph page, and the glyph pages as the list hands them on.

#include "engine/ui/UiDrawList.h"

#include "engine/render/Material.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiElements.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Brackenfold::Engine;

bool haveDefaultFont() {
    std::error_code ec;
    return std::filesystem::is_regular_file(FontFiles{}.defaultFont, ec);
}

class DrawList : public ::testing::Test {
protected:
    DrawList() : rt({}) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("UI");
        canvas = &addCanvas("Canvas", 0);
    }
    Node& addCanvas(const std::string& name, int sortOrder, Node* parent = nullptr) {
        Node& n = scene->createNode(name, parent);
        n.add<UiCanvas>()->sortOrder = sortOrder; // designed for 1280 x 720
        return n;
    }
    // An element of `size` design pixels with its bottom left corner at `corner` of its parent.
    Node& element(const std::string& name, Vec2 corner, Vec2 size, Node* parent = nullptr) {
        Node& n = scene->createNode(name, parent ? parent : canvas);
        auto* r = n.add<UiRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->position = corner;
        r->size = size;
        return n;
    }
    UiImage& image(const std::string& name, Vec2 corner, Vec2 size, Color color, Node* parent = nullptr) {
        UiImage* i = element(name, corner, size, parent).add<UiImage>();
        i->color = color;
        return *i;
    }
    // Colours mark which element a quad came from.
    static Color mark(float red) { return {red, 0, 0, 1}; }
    static std::vector<float> reds(const DrawList2D& list) {
        std::vector<float> out;
        for (const Quad2D& q : list.quads)
            out.push_back(q.color.r);
        return out;
    }

    Runtime rt;
    UiDrawList builder{rt.log()};
    Scene* scene = nullptr;
    Node* canvas = nullptr;
};

// A canvas on a screen twice its design size: a sprite, a radial fill and a two-letter text.
TEST_F(DrawList, ImageRadialFillAndTextGiveTheirQuadsInPixels) {
    if (!haveDefaultFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
    UiImage& picture = image("Picture", {40, 40}, {64, 64}, {1, 0, 0, 1});
    picture.sprite = std::make_shared<Texture>();
    picture.sprite->name = "checker";
    UiImage& dial = image("Dial", {200, 40}, {100, 50}, {0, 1, 0, 0.5f});
    dial.radialFill = true;
    dial.fillAmount = 0.25f;
    Node& labelNode = element("Label", {400, 300}, {300, 60});
    labelNode.add<UiImage>()->color = {0, 0, 0, 0.5f}; // its background, under the text
    UiText* label = labelNode.add<UiText>();
    label->text = "Hi";
    label->fontSize = 20;
    label->color = {0, 0, 1, 1};

    const DrawList2D& list = builder.build(*scene, 2560, 1440);
    ASSERT_EQ(list.quads.size(), 5u); // the picture, the dial, the label's background, H and i

    const Quad2D& p = list.quads[0];
    EXPECT_EQ(std::vector<float>({p.x0, p.y0, p.x1, p.y1}), std::vector<float>({80, 80, 208, 208}));
    EXPECT_EQ(std::vector<float>({p.u0, p.v0, p.u1, p.v1}), std::vector<float>({0, 0, 1, 1}));
    EXPECT_EQ(p.color, Color(1, 0, 0, 1));
    EXPECT_LT(p.radialFill, 0);
    ASSERT_GE(p.image, 0);
    EXPECT_EQ(list.images.at(static_cast<std::size_t>(p.image)), "checker");
    EXPECT_EQ(p.glyphPage, -1);

    const Quad2D& d = list.quads[1];
    EXPECT_EQ(std::vector<float>({d.x0, d.y0, d.x1, d.y1}), std::vector<float>({400, 80, 600, 180}));
    EXPECT_FLOAT_EQ(d.radialFill, 0.25f);
    EXPECT_EQ(d.color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(list.images.at(static_cast<std::size_t>(d.image)), ""); // no sprite: white

    const Quad2D& b = list.quads[2];
    EXPECT_EQ(std::vector<float>({b.x0, b.y0, b.x1, b.y1}), std::vector<float>({800, 600, 1400, 720}));
    EXPECT_EQ(b.image, d.image);

    // The glyphs as the font library lays the text out at 20 design pixels × 2, in the label's rectangle
    // (800, 600) to (1400, 720), centred, in the text's colour on the library's first page.
    TextStyle style;
    style.pixels = 40;
    style.alignment = TextAlign::Centre; // a text's own default
    const TextLayout expected = builder.fonts().layout("Hi", style, {800, 600, 600, 120});
    ASSERT_EQ(expected.quads.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Quad2D& q = list.quads[3 + i];
        const GlyphQuad& g = expected.quads[i];
        EXPECT_EQ(std::vector<float>({q.x0, q.y0, q.x1, q.y1}), std::vector<float>({g.x0, g.y0, g.x1, g.y1}));
        EXPECT_EQ(std::vector<float>({q.u0, q.v0, q.u1, q.v1}),
                  std::vector<float>({g.s0, g.tBottom, g.s1, g.tTop}));
        EXPECT_EQ(q.color, Color(0, 0, 1, 1));
        EXPECT_EQ(q.glyphPage, 0);
        EXPECT_EQ(q.image, -1);
        EXPECT_LT(q.radialFill, 0);
        EXPECT_GE(q.x0, 800);
        EXPECT_LE(q.x1, 1400);
        EXPECT_GE(q.y0, 600);
        EXPECT_LE(q.y1, 720);
        EXPECT_GT(q.y1 - q.y0, 10); // glyphs of a 40-pixel font
    }
    EXPECT_LT(list.quads[3].x1, list.quads[4].x1); // H, then i to its right
}

// Canvases by sort order (equal orders in tree order), a canvas inside another drawn as one of its own,
// elements in tree order with an element's image before its text, and nothing of what is inactive,
// disabled or empty.
TEST_F(DrawList, CanvasesBySortOrderAndElementsInTreeOrder) {
    Node& top = addCanvas("Top", 5);
    image("OnTop", {0, 0}, {10, 10}, mark(0.9f), &top);
    Node& parent = element("Parent", {0, 0}, {100, 100});
    parent.add<UiImage>()->color = mark(0.1f);
    image("Child", {0, 0}, {10, 10}, mark(0.2f), &parent);
    Node& inner = addCanvas("Inner", -1, &parent); // under the first canvas in the tree, but drawn first
    image("InInner", {0, 0}, {10, 10}, mark(0.05f), &inner);
    image("Hidden", {0, 0}, {10, 10}, mark(0.5f)).node().setActive(false);
    image("Off", {0, 0}, {10, 10}, mark(0.6f)).setEnabled(false);
    element("EmptyText", {0, 0}, {10, 10}).add<UiText>()->text = "";
    image("Sibling", {0, 0}, {10, 10}, mark(0.3f));
    Node& same = addCanvas("SameOrder", 0); // equal to the first canvas: after it
    image("InSame", {0, 0}, {10, 10}, mark(0.4f), &same);
    addCanvas("Disabled", 9).get<UiCanvas>()->setEnabled(false);
    image("InDisabled", {0, 0}, {10, 10}, mark(0.7f), scene->find("Disabled"));

    const DrawList2D& list = builder.build(*scene, 1280, 720);
    EXPECT_EQ(reds(list), std::vector<float>({0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.9f}));
    EXPECT_EQ(list.images, std::vector<std::string>({""})); // one name for every plain image
}

// The glyph pages reach the list as the font library's coverage: the first list sends the rows its glyphs
// changed, a list that needs no new glyph sends none, and each list follows the one before it.
TEST_F(DrawList, GlyphPagesCarryOnlyTheRowsThatChanged) {
    if (!haveDefaultFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
    UiText* text = element("Label", {100, 100}, {400, 100}).add<UiText>();
    text->text = "Oak";

    const DrawList2D& first = builder.build(*scene, 1280, 720);
    ASSERT_EQ(first.glyphPages.size(), 1u);
    const GlyphPageImage page = first.glyphPages[0];
    EXPECT_EQ(page.size, FontLibrary::kPageSize);
    EXPECT_EQ(page.coverage, builder.fonts().pages()[0].coverage.data());
    EXPECT_LT(page.dirtyTop, page.dirtyBottom);
    for (const Quad2D& q : first.quads) { // every glyph lies inside the rows sent
        EXPECT_GE(q.v1 * page.size, page.dirtyTop);
        EXPECT_LE(q.v0 * page.size, page.dirtyBottom);
    }
    const auto maker = first.glyphMaker;
    const int generation = first.glyphGeneration;
    const auto serial = first.serial;

    const DrawList2D& again = builder.build(*scene, 1280, 720);
    ASSERT_EQ(again.glyphPages.size(), 1u);
    EXPECT_EQ(again.glyphPages[0].dirtyTop, again.glyphPages[0].dirtyBottom);
    EXPECT_EQ(again.quads.size(), 3u);
    EXPECT_EQ(again.glyphMaker, maker);
    EXPECT_EQ(again.glyphGeneration, generation);
    EXPECT_EQ(again.serial, serial + 1);

    text->text = "Oak run"; // r, u and n are new
    const DrawList2D& more = builder.build(*scene, 1280, 720);
    EXPECT_LT(more.glyphPages[0].dirtyTop, more.glyphPages[0].dirtyBottom);
    EXPECT_EQ(more.quads.size(), 6u); // the space draws nothing
}

} // namespace
