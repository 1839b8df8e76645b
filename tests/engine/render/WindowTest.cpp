// The window and the GL renderer, in a real window: skipped where no display can be opened (run the suite
// under `xvfb-run -a -s "-screen 0 1280x720x24"` to include them).

#include "engine/platform/Window.h"

#include "RenderFixture.h"
#include "Window_Test_Support.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/ScreenshotButton.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiElements.h"

#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <link.h>
#include <set>
#include <stb/stb_image.h>
#include <system_error>
#include <unistd.h>

namespace Brackenfold::Engine::Testing {
namespace {

class WindowDrawing : public RenderFixture {
protected:
    void SetUp() override {
        WindowOptions options;
        options.title = "Oakrun render test";
        options.width = 320;
        options.height = 180;
        window = Window::open(options, rt.log());
        if (!window) GTEST_SKIP() << kNoDisplay;
        keepLoadedLibraries();
        presenter = makeWindowPresenter(*window, rt.log());
        ASSERT_NE(presenter, nullptr);
    }

    Image draw() {
        presenter->setViewSize(window->pixelWidth(), window->pixelHeight());
        presenter->present(scene);
        Image image;
        EXPECT_TRUE(readWindowFrame(*presenter, image));
        window->swap();
        return image;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Presenter> presenter; // destroyed before the window, while its context exists
};

// A red box to the right of the view, lit from behind the camera: it shows where the camera puts it, at
// every render scale, with the light's share on the face that looks at the camera; the rest is sky.
TEST_F(WindowDrawing, DrawsTheBoxWhereTheCameraSeesItLitByTheMainLight) {
    Camera& cam = camera("Eye", {0, 1, -8});
    cam.node().setTag("MainCamera");
    Node& sun = scene.createNode("Sun");
    sun.transform().setEulerAngles({30, 0, 0}); // shines forward and down: 0.866 on faces looking back
    Light* light = sun.add<Light>();
    Drawable& target = box("Target", {2, 1, 0}, {2, 2, 2});
    auto red = std::make_shared<Material>();
    red->color = {0.6f, 0.1f, 0.1f, 1};
    target.materials = {red};

    const float lit = 0.35f + 0.866f, unlit = 0.35f;
    struct Case {
        float renderScale;
        bool lightOn;
        float share;
    } cases[] = {{1.0f, true, lit}, {0.5f, true, lit}, {2.0f, true, lit}, {1.0f, false, unlit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "render scale " << c.renderScale << (c.lightOn ? " lit" : " dark"));
        presenter->setRenderScale(c.renderScale);
        light->setEnabled(c.lightOn);
        const Image image = draw();
        ASSERT_EQ(image.width, window->pixelWidth());
        ASSERT_EQ(image.height, window->pixelHeight());

        const float aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
        const Vec3 at = cam.worldToViewport({2, 1, -1}, aspect); // the middle of the near face
        ASSERT_GT(at.x, 0.55f);                                  // right of the middle, as the camera says
        expectNear(pixel(image, at.x, at.y),
                   {byte(0.6f * c.share), byte(0.1f * c.share), byte(0.1f * c.share)}, 4);
        const Rgb sky{byte(kSkyColor.r), byte(kSkyColor.g), byte(kSkyColor.b)};
        expectNear(pixel(image, 1 - at.x, at.y), sky, 2); // the mirror place is empty
        expectNear(pixel(image, 0.02f, 0.98f), sky, 2);
        // The picture of the box ends where its outermost corners land (two pixels either way for the
        // sampling); its near face and the side that looks at the middle show.
        float leftmost = 1, rightmost = 0;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{i & 1 ? 3.0f : 1.0f, i & 2 ? 2.0f : 0.0f, i & 4 ? 1.0f : -1.0f};
            const float x = cam.worldToViewport(corner, aspect).x;
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
        }
        const float px = 2.0f / static_cast<float>(image.width);
        expectNear(pixel(image, leftmost - px, at.y), sky, 2);
        expectNear(pixel(image, rightmost + px, at.y), sky, 2);
        // The side face is edge-on to the light.
        const Rgb side = pixel(image, leftmost + px, at.y);
        expectNear(side, {byte(0.6f * unlit), byte(0.1f * unlit), byte(0.1f * unlit)}, 4);
    }
}

// Cameras draw in depth order, each over the picture of the ones before: two cameras in one place looking
// opposite ways at a grey and a red box; the middle of the picture shows the box of the deeper one.
TEST_F(WindowDrawing, TheDeeperCameraDrawsLast) {
    Camera& front = camera("Front", {0, 0, -6});
    Camera& back = camera("Back", {0, 0, -6}, {0, 180, 0});
    box("Grey", {0, 0, 0});
    Drawable& red = box("Red", {0, 0, -12});
    red.materials = {std::make_shared<Material>()};
    red.materials[0]->color = {1, 0, 0, 1};
    front.depth = 0;
    back.depth = 1;
    Rgb middle = pixel(draw(), 0.5f, 0.5f);
    EXPECT_GT(middle.r, middle.g + 50);
    back.depth = -1;
    middle = pixel(draw(), 0.5f, 0.5f);
    EXPECT_NEAR(middle.r, middle.g, 2);
}

// The main light's shadow map: a box held above the ground under a light shining straight down darkens the
// ground below it to the ambient share, unless the box or the light casts no shadows.
TEST_F(WindowDrawing, MainLightCastsShadowsOfCastingDrawables) {
    Camera& cam = camera("Eye", {0, 6, -6}, {45, 0, 0});
    Node& sun = scene.createNode("Sun");
    sun.transform().setEulerAngles({90, 0, 0});
    Light* light = sun.add<Light>();
    Drawable& ground = box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground.materials = {std::make_shared<Material>()};
    ground.materials[0]->color = {0.2f, 0.6f, 0.2f, 1};
    Drawable& blocker = box("Blocker", {0, 2, 0}, {1.5f, 1, 1.5f});

    const float aspect = static_cast<float>(window->pixelWidth()) / static_cast<float>(window->pixelHeight());
    const Vec3 under = cam.worldToViewport({0, 0, 0}, aspect);
    const Vec3 aside = cam.worldToViewport({3, 0, 0}, aspect);
    const Rgb lit{byte(0.2f * 1.35f), byte(0.6f * 1.35f), byte(0.2f * 1.35f)};
    const Rgb dark{byte(0.2f * 0.35f), byte(0.6f * 0.35f), byte(0.2f * 0.35f)};
    struct Case {
        const char* what;
        bool lightCasts, boxCasts;
        Rgb expectedUnder;
    } cases[] = {
        {"shadow", true, true, dark},
        {"the box casts none", true, false, lit},
        {"the light casts none", false, true, lit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        light->castShadows = c.lightCasts;
        blocker.castShadows = c.boxCasts;
        const Image image = draw();
        expectNear(pixel(image, under.x, under.y), c.expectedUnder, 4);
        expectNear(pixel(image, aside.x, aside.y), lit, 4); // lit ground, no acne
    }
}

// Particles: soft round spots facing the camera in their colours, blended over the scene far to near,
// hidden behind what stands in front of them, not drawn while their effect is off.
TEST_F(WindowDrawing, ParticlesShowAsSoftSpotsBlendedFarToNearBehindSolids) {
    Camera& cam = camera("Eye", {0, 0, -10});
    // One still particle per effect, living far longer than the test, at the effect's place.
    auto effect = [&](const std::string& name, Vec3 at, Color color, float size) {
        Node& n = scene.createNode(name);
        n.transform().setPosition(at);
        auto* e = static_cast<ParticleEffect*>(n.add(ParticleEffect::staticClass(), false));
        e->burst = 1;
        e->rateOverTime = 0;
        e->startSpeed = 0;
        e->startLifetime = 1000;
        e->startSize = size;
        e->startColor = color;
        scene.createPending();
        return e;
    };
    const float aspect = static_cast<float>(window->pixelWidth()) / static_cast<float>(window->pixelHeight());
    const Rgb sky{byte(kSkyColor.r), byte(kSkyColor.g), byte(kSkyColor.b)};
    ParticleEffect* flash = effect("Flash", {-2, 0, 0}, {1, 0.9f, 0.2f, 1}, 2);
    const Vec3 centre = cam.worldToViewport({-2, 0, 0}, aspect);
    const float radius = 1.0f / cam.viewHeightAt(10); // one metre, in viewport heights
    Image picture = draw();
    expectNear(pixel(picture, centre.x, centre.y), {255, byte(0.9f), byte(0.2f)}, 6);
    // Softer towards the rim: halfway out, (1 - 0.25)² of the colour over the sky.
    const Rgb half = pixel(picture, centre.x, centre.y + radius * 0.5f);
    expectNear(half,
               {byte(0.5625f + 0.4375f * kSkyColor.r), byte(0.5625f * 0.9f + 0.4375f * kSkyColor.g),
                byte(0.5625f * 0.2f + 0.4375f * kSkyColor.b)},
               8);
    expectNear(pixel(picture, centre.x, centre.y + radius * 1.1f), sky, 2); // round: nothing past the rim
    expectNear(pixel(picture, centre.x + radius * 0.8f / aspect, centre.y + radius * 0.8f), sky, 2);

    // Half alpha lets half the sky through.
    flash->setEnabled(false);
    ParticleEffect* veil = effect("Veil", {-2, 0, 0}, {1, 0, 0, 0.5f}, 2);
    expectNear(pixel(draw(), centre.x, centre.y),
               {byte(0.5f + 0.5f * kSkyColor.r), byte(0.5f * kSkyColor.g), byte(0.5f * kSkyColor.b)}, 6);
    veil->setEnabled(false); // an effect that is off draws nothing
    expectNear(pixel(draw(), centre.x, centre.y), sky, 2);

    // On one line of sight, a near red spot made first and a far green one made later: the near one is
    // blended last, over the far one (0.8 red over 0.2 of the green over the sky).
    effect("Near", {1.6f, 0, -2}, {1, 0, 0, 0.8f}, 1.5f);
    effect("Far", {2.4f, 0, 2}, {0, 1, 0, 0.8f}, 3);
    const Vec3 right = cam.worldToViewport({1.6f, 0, -2}, aspect);
    Rgb overlap = pixel(draw(), right.x, right.y);
    expectNear(overlap,
               {byte(0.8f + 0.2f * 0.2f * kSkyColor.r), byte(0.2f * (0.8f + 0.2f * kSkyColor.g)),
                byte(0.2f * 0.2f * kSkyColor.b)},
               8);

    // A box between the camera and the spots hides them; the spots do not draw over it.
    Drawable& wall = box("Wall", {2, 0, -5}, {3, 3, 0.2f});
    wall.materials = {std::make_shared<Material>()};
    wall.materials[0]->color = {0.1f, 0.1f, 0.6f, 1};
    overlap = pixel(draw(), right.x, right.y);
    expectNear(overlap, {byte(0.1f * 0.35f), byte(0.1f * 0.35f), byte(0.6f * 0.35f)}, 4);
}

// ---- the user interface over the scene ----------------------------------------------------------------

bool isSky(const std::uint8_t* p) {
    const Rgb sky{byte(kSkyColor.r), byte(kSkyColor.g), byte(kSkyColor.b)};
    return std::abs(p[0] - sky.r) <= 2 && std::abs(p[1] - sky.g) <= 2 && std::abs(p[2] - sky.b) <= 2;
}

// A window pixel by its place on the screen: pixels from the bottom left, y up, like the layout.
const std::uint8_t* screenPixel(const Image& image, int x, int y) {
    return image.at(x, image.height - 1 - y);
}

// The smallest box around the pixels that are not sky inside `area`, and how many there are.
struct Ink {
    int count = 0;
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
};
Ink inkIn(const Image& image, const ScreenRect& area) {
    Ink ink;
    for (int y = std::max(0, static_cast<int>(area.y));
         y < std::min(image.height, static_cast<int>(area.y + area.height)); ++y)
        for (int x = std::max(0, static_cast<int>(area.x));
             x < std::min(image.width, static_cast<int>(area.x + area.width)); ++x)
            if (!isSky(screenPixel(image, x, y))) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// A canvas whose design size is the window's, so one design pixel is one window pixel, and elements placed
// by their bottom-left corner.
class InterfaceDrawing : public WindowDrawing {
protected:
    void SetUp() override {
        WindowDrawing::SetUp();
        if (IsSkipped()) return;
        screen = {static_cast<float>(window->pixelWidth()), static_cast<float>(window->pixelHeight())};
        canvas = &canvasNode("Canvas", 0);
    }
    Node& canvasNode(const std::string& name, int sortOrder) {
        Node& n = scene.createNode(name);
        UiCanvas* c = n.add<UiCanvas>();
        c->designSize = screen;
        c->sortOrder = sortOrder;
        return n;
    }
    Node& element(const std::string& name, ScreenRect r, Node* parent = nullptr) {
        Node& n = scene.createNode(name, parent ? parent : canvas);
        UiRect* rect = n.add<UiRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->position = {r.x, r.y};
        rect->size = {r.width, r.height};
        return n;
    }
    UiImage& image(const std::string& name, ScreenRect r, Color color, Node* parent = nullptr) {
        UiImage* i = element(name, r, parent).add<UiImage>();
        i->color = color;
        return *i;
    }
    UiText& text(const std::string& name, ScreenRect r, std::string words, Node* parent = nullptr) {
        UiText* t = element(name, r, parent).add<UiText>();
        t->text = std::move(words);
        t->fontSize = 24;
        t->color = {0.05f, 0.05f, 0.05f, 1};
        return *t;
    }
    // Every pixel of the picture outside these rectangles is sky.
    void expectSkyOutside(const Image& picture, std::initializer_list<ScreenRect> rects) {
        int stray = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                bool inside = false;
                for (const ScreenRect& r : rects)
                    inside =
                        inside || r.contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                if (!inside && !isSky(screenPixel(picture, x, y))) ++stray;
            }
        EXPECT_EQ(stray, 0) << "pixels drawn outside the elements";
    }

    Vec2 screen;
    Node* canvas = nullptr;
};

// An image fills exactly its rectangle in its colour; a text inks inside its own rectangle only; the
// rest of the window is the scene (sky here, no camera).
TEST_F(InterfaceDrawing, ImageAndTextDrawWhereTheirRectanglesAre) {
    const ScreenRect box{20, 30, 100, 50}, words{170, 90, 130, 60};
    image("Panel", box, {0.9f, 0.2f, 0.1f, 1});
    text("Label", words, "Tank 7");
    const Image picture = draw();
    ASSERT_EQ(picture.width, static_cast<int>(screen.x));

    const Ink panel = inkIn(picture, {0, 0, screen.x, screen.y / 2 + 5});
    EXPECT_EQ(panel.minX, 20);
    EXPECT_EQ(panel.maxX, 119);
    EXPECT_EQ(panel.minY, 30);
    EXPECT_EQ(panel.maxY, 79);
    for (const auto& [x, y] : {std::pair{21, 31}, {70, 55}, {118, 78}})
        expectNear(
            Rgb{screenPixel(picture, x, y)[0], screenPixel(picture, x, y)[1], screenPixel(picture, x, y)[2]},
            {byte(0.9f), byte(0.2f), byte(0.1f)}, 1);
    const Ink label = inkIn(picture, words);
    EXPECT_GT(label.count, 100);
    expectSkyOutside(picture, {box, words});
}

// Half-transparent colours blend over the scene.
TEST_F(InterfaceDrawing, ImageColourIsAlphaBlendedOverTheScene) {
    image("Veil", {0, 0, 50, 50}, {0, 0, 0, 0.5f});
    const Image picture = draw();
    const std::uint8_t* p = screenPixel(picture, 25, 25);
    expectNear({p[0], p[1], p[2]},
               {byte(kSkyColor.r * 0.5f), byte(kSkyColor.g * 0.5f), byte(kSkyColor.b * 0.5f)}, 2);
}

// Alignment puts each line at the left, in the middle or at the right of the rectangle; line spacing and
// '\n' stack lines by spacing × size; the size is in design pixels, so a canvas designed at twice the
// window's size draws 48 as 24.
TEST_F(InterfaceDrawing, TextAlignsBreaksLinesAndScalesWithTheCanvas) {
    const ScreenRect r{20, 20, 280, 140};
    UiText& t = text("Label", r, "HHH");
    struct Case {
        TextAlign align;
        const char* what;
    } cases[] = {{TextAlign::Left, "left"}, {TextAlign::Centre, "centre"}, {TextAlign::Right, "right"}};
    int width = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.alignment = c.align;
        const Ink ink = inkIn(draw(), r);
        ASSERT_GT(ink.count, 0);
        width = ink.maxX - ink.minX;
        EXPECT_GT(width, 30);
        const float expected = c.align == TextAlign::Left    ? r.x
                               : c.align == TextAlign::Right ? r.x + r.width
                                                             : r.centre().x;
        const float got = c.align == TextAlign::Left    ? static_cast<float>(ink.minX)
                          : c.align == TextAlign::Right ? static_cast<float>(ink.maxX)
                                                        : (ink.minX + ink.maxX) / 2.0f;
        EXPECT_NEAR(got, expected, c.align == TextAlign::Centre ? 2 : 4);
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0f, r.centre().y, 3); // the block is centred in the height
    }

    t.alignment = TextAlign::Left;
    const Ink one = inkIn(draw(), r);
    const int capHeight = one.maxY - one.minY;
    t.text = "HHH\nHHH";
    const Ink two = inkIn(draw(), r);
    EXPECT_NEAR(two.maxY - two.minY, capHeight + 24, 2);
    t.lineSpacing = 2;
    const Ink spaced = inkIn(draw(), r);
    EXPECT_NEAR(spaced.maxY - spaced.minY, capHeight + 48, 2);

    t.text = "HHH";
    t.lineSpacing = 1;
    t.fontSize = 48;
    canvas->get<UiCanvas>()->designSize = screen * 2.0f;
    const Ink scaled = inkIn(draw(), {0, 0, screen.x, screen.y});
    EXPECT_NEAR(scaled.maxY - scaled.minY, capHeight, 1);
    EXPECT_NEAR(scaled.maxX - scaled.minX, width, 2);
}

// Latin-1 beyond ASCII comes through UTF-8 ("É" inks above the cap height of "E"); characters no font
// holds (U+E000, private use) draw nothing and take no room.
TEST_F(InterfaceDrawing, TextDecodesUtf8AndSkipsMissingGlyphs) {
    const ScreenRect r{20, 20, 280, 140};
    UiText& t = text("Label", r, "E");
    t.alignment = TextAlign::Left;
    const Ink plain = inkIn(draw(), r);
    t.text = "\xC3\x89"; // É
    const Ink accented = inkIn(draw(), r);
    EXPECT_GT(accented.maxY, plain.maxY + 2);
    EXPECT_NEAR(accented.maxX - accented.minX, plain.maxX - plain.minX, 1);
    t.text = "\xEE\x80\x80"
             "E"; // U+E000, then E
    const Ink missing = inkIn(draw(), r);
    EXPECT_EQ(missing.count, plain.count);
    EXPECT_EQ(missing.minX, plain.minX);
    t.text = "\xEE\x80\x80";
    EXPECT_EQ(inkIn(draw(), r).count, 0);
}

// Japanese letters, which DejaVu Sans lacks, are drawn from VL Gothic beside DejaVu's Latin letters, at the
// same size; without the Japanese font (fonts-vlgothic) the case is skipped.
TEST_F(InterfaceDrawing, JapaneseLettersDrawFromTheJapaneseFont) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FontFiles{}.japaneseFont, ec))
        GTEST_SKIP() << "no " << FontFiles{}.japaneseFont;
    const ScreenRect r{20, 20, 280, 140};
    UiText& t = text("Label", r, "E");
    t.alignment = TextAlign::Left;
    const Ink latin = inkIn(draw(), r);
    t.text = "\xE6\x88\xA6\xE8\xBB\x8A"; // 戦車
    const Ink japanese = inkIn(draw(), r);
    EXPECT_GT(japanese.count, 2 * latin.count);
    EXPECT_GT(japanese.maxX - japanese.minX, 30); // two letters of about 19 pixels
    EXPECT_LT(japanese.maxY - japanese.minY, 26);
    t.text = "E\xE6\x88\xA6\xE8\xBB\x8A";
    const Ink mixed = inkIn(draw(), r);
    EXPECT_EQ(mixed.minX, latin.minX);
    EXPECT_NEAR(mixed.count, latin.count + japanese.count, 8);
    EXPECT_EQ(rt.log().warningCount(), 0);
}

// Two presenters drawing the same runtime's user interface (here both on the window's context) each show
// every glyph, though the glyphs laid out for one of them reach the other only with its next list.
TEST_F(InterfaceDrawing, TwoPresentersOfOneInterfaceEachShowEveryGlyph) {
    const ScreenRect r{20, 20, 280, 140};
    UiText& t = text("Label", r, "HHH");
    ASSERT_GT(inkIn(draw(), r).count, 100);
    auto other = makeWindowPresenter(*window, rt.log());
    ASSERT_NE(other, nullptr);
    other->setViewSize(window->pixelWidth(), window->pixelHeight());
    t.text = "WWW"; // new glyphs, first laid out for the other presenter
    other->present(scene);
    Image seen;
    ASSERT_TRUE(readWindowFrame(*other, seen));
    window->swap();
    const Ink there = inkIn(seen, r);
    ASSERT_GT(there.count, 100);
    const Ink here = inkIn(draw(), r);
    EXPECT_EQ(here.count, there.count);
    EXPECT_EQ(here.minX, there.minX);
    EXPECT_EQ(here.maxX, there.maxX);
}

// A radial fill shows its share of a full turn clockwise from the top: a quarter is the top-right quarter.
TEST_F(InterfaceDrawing, RadialFillCoversItsShareClockwiseFromTheTop) {
    const ScreenRect r{100, 40, 80, 80};
    UiImage& ring = image("Reload", r, {0.1f, 0.8f, 0.2f, 1});
    ring.radialFill = true;
    const Vec2 c = r.centre();
    // Quarters, clockwise from the top: top right, bottom right, bottom left, top left.
    const Vec2 quarters[] = {
        {c.x + 20, c.y + 20}, {c.x + 20, c.y - 20}, {c.x - 20, c.y - 20}, {c.x - 20, c.y + 20}};
    struct Case {
        float fill;
        int quartersShown;
    } cases[] = {{0.25f, 1}, {0.5f, 2}, {0.75f, 3}, {1.0f, 4}, {0.0f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << k.fill);
        ring.fillAmount = k.fill;
        const Image picture = draw();
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(!isSky(screenPixel(picture, static_cast<int>(quarters[q].x),
                                         static_cast<int>(quarters[q].y))),
                      q < k.quartersShown)
                << "quarter " << q;
        expectSkyOutside(picture, {r});
    }
    // A quarter stops at the vertical and the horizontal through the centre.
    ring.fillAmount = 0.25f;
    const Ink ink = inkIn(draw(), r);
    EXPECT_NEAR(ink.minX, c.x, 1);
    EXPECT_NEAR(ink.minY, c.y, 1);
    EXPECT_EQ(ink.maxX, 179);
    EXPECT_EQ(ink.maxY, 119);
}

// Only live canvases draw, and only enabled images and texts; higher sort orders draw on top whatever the
// creation order, and within a canvas later siblings over earlier ones.
TEST_F(InterfaceDrawing, DrawsLiveCanvasesInSortOrderAndSkipsDisabledElements) {
    const ScreenRect r{40, 40, 60, 60};
    UiImage& panel = image("Panel", r, {1, 0, 0, 1});
    UiText& label = text("Label", {200, 40, 100, 60}, "Off");
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    } cases[] = {
        {"image disabled", [&](bool off) { panel.setEnabled(!off); }},
        {"canvas disabled", [&](bool off) { canvas->get<UiCanvas>()->setEnabled(!off); }},
        {"canvas object inactive", [&](bool off) { canvas->setActive(!off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(true);
        const Ink hidden = inkIn(draw(), r);
        EXPECT_EQ(hidden.count, 0);
        c.set(false);
        EXPECT_EQ(inkIn(draw(), r).count, 3600);
    }
    label.setEnabled(false);
    EXPECT_EQ(inkIn(draw(), {200, 40, 100, 60}).count, 0);

    Node& top = canvasNode("Top", 5);
    Node& bottom = canvasNode("Bottom", -5);
    image("Blue", {50, 50, 20, 20}, {0, 0, 1, 1}, &top);
    image("Green", {50, 50, 40, 40}, {0, 1, 0, 1}, &bottom);
    Node& over = element("Over", {80, 80, 10, 10}, canvas); // later sibling of Panel, same canvas
    over.add<UiImage>()->color = {1, 1, 0, 1};
    const Image picture = draw();
    auto at = [&](int x, int y) {
        const std::uint8_t* p = screenPixel(picture, x, y);
        return Rgb{p[0], p[1], p[2]};
    };
    expectNear(at(60, 60), {0, 0, 255}, 1);   // top canvas over the rest
    expectNear(at(45, 45), {255, 0, 0}, 1);   // the default canvas over the bottom one
    expectNear(at(85, 85), {255, 255, 0}, 1); // later sibling over earlier
}

// A sprite shows its texture (a procedural checker: 8 × 8 squares, white at the top left), tinted by the
// image's colour.
TEST_F(InterfaceDrawing, SpriteShowsItsTextureTintedByTheColour) {
    const ScreenRect r{40, 20, 128, 128}; // 16 pixels a square
    UiImage& board = image("Board", r, Color::white());
    board.sprite = std::make_shared<Texture>();
    board.sprite->name = "checker";
    auto square = [&](const Image& picture, int column, int row) { // row 0 at the top
        const std::uint8_t* p = screenPixel(picture, static_cast<int>(r.x) + column * 16 + 8,
                                            static_cast<int>(r.y + r.height) - row * 16 - 8);
        return Rgb{p[0], p[1], p[2]};
    };
    Image picture = draw();
    const Rgb dark{byte(0.25f), byte(0.25f), byte(0.25f)};
    expectNear(square(picture, 0, 0), {255, 255, 255}, 2);
    expectNear(square(picture, 1, 0), dark, 2);
    expectNear(square(picture, 0, 1), dark, 2);
    expectNear(square(picture, 7, 7), {255, 255, 255}, 2);

    board.color = {1, 0, 0, 1};
    picture = draw();
    expectNear(square(picture, 0, 0), {255, 0, 0}, 2);
    expectNear(square(picture, 1, 0), {dark.r, 0, 0}, 2);
}

// A texture with a file in the asset folder's textures/ shows that picture the right way up (a 2 × 2 PNG:
// red, green over blue, white), also where its name is one of the made patterns.
TEST_F(InterfaceDrawing, SpriteFromAPngFileShowsThePictureUpright) {
    struct TempFolder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("oakrun-textures-" + std::to_string(::getpid()));
        ~TempFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } temp;
    const Image quarters{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    for (const char* name : {"quarters", "checker"})
        ASSERT_TRUE(savePng(quarters, temp.path / "textures" / (std::string(name) + ".png"), rt.log()));

    for (const char* name : {"quarters", "checker"}) {
        SCOPED_TRACE(name);
        // Its own runtime, for its own asset folder, and a presenter (so a texture cache) of its own.
        RuntimeSettings settings;
        settings.assetRoot = temp.path;
        Runtime own(settings);
        own.log().setCapture(true);
        own.log().setPrinting(false);
        Scene& ownScene = own.newScene("Textures");
        Node& c = ownScene.createNode("Canvas");
        c.add<UiCanvas>()->designSize = screen;
        Node& n = ownScene.createNode("Picture", &c);
        UiRect* rect = n.add<UiRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->position = {40, 40};
        rect->size = {64, 64};
        UiImage* img = n.add<UiImage>();
        img->sprite = std::make_shared<Texture>();
        img->sprite->name = name;
        auto gl = makeWindowPresenter(*window, rt.log());
        ASSERT_NE(gl, nullptr);
        gl->setViewSize(window->pixelWidth(), window->pixelHeight());
        gl->present(ownScene);
        Image picture;
        ASSERT_TRUE(readWindowFrame(*gl, picture));
        window->swap();
        auto at = [&](int x, int y) {
            const std::uint8_t* p = screenPixel(picture, x, y);
            return Rgb{p[0], p[1], p[2]};
        };
        expectNear(at(56, 88), {255, 0, 0}, 12);     // top left
        expectNear(at(88, 88), {0, 255, 0}, 12);     // top right
        expectNear(at(56, 56), {0, 0, 255}, 12);     // bottom left
        expectNear(at(88, 56), {255, 255, 255}, 12); // bottom right
    }
}

// A mesh with texture coordinates shows its material's main texture, placed by the "_BaseMap" offset and
// scale; without texture coordinates it keeps the plain colour.
TEST_F(WindowDrawing, MeshWithTextureCoordinatesShowsItsMainTexture) {
    camera("Eye", {0, 0, -5});
    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    quad->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    quad->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    quad->recalculateBounds();
    Node& n = scene.createNode("Board");
    n.add<MeshHolder>()->mesh = quad;
    Drawable* d = n.add<Drawable>();
    auto material = std::make_shared<Material>();
    material->color = Color::white();
    material->mainTexture = std::make_shared<Texture>();
    material->mainTexture->name = "checker";
    d->materials = {material};

    // The two colours of the checker, lit by the ambient share only (no light).
    const int light = byte(0.35f), dark = byte(0.25f * 0.35f);
    auto shades = [&](const Image& picture) {
        std::set<int> seen;
        for (float x = 0.4f; x <= 0.6f; x += 0.01f)
            for (float y = 0.4f; y <= 0.6f; y += 0.01f) {
                const Rgb p = pixel(picture, x, y);
                EXPECT_NEAR(p.r, p.b, 2);
                if (std::abs(p.r - light) <= 3)
                    seen.insert(light);
                else if (std::abs(p.r - dark) <= 3)
                    seen.insert(dark);
            }
        return seen;
    };
    EXPECT_EQ(shades(draw()), (std::set<int>{light, dark}));

    // Scaled down to 1/64 the quad shows a part of one texel only: the bottom-left square is dark, the one
    // to its right light.
    material->setTextureScale("_BaseMap", {1.0f / 64, 1.0f / 64});
    EXPECT_EQ(shades(draw()), (std::set<int>{dark}));
    material->setTextureOffset("_BaseMap", {8.5f / 64, 0.5f / 64});
    EXPECT_EQ(shades(draw()), (std::set<int>{light}));

    quad->uv.clear();
    quad->touch();
    EXPECT_EQ(shades(draw()), (std::set<int>{light}));
}

// A click on the screenshot button saves the next picture, with the user interface, in the screenshot
// folder, named by the safe title and the time.
TEST_F(InterfaceDrawing, ScreenshotButtonClickSavesThePicture) {
    struct TempFolder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("oakrun-shots-" + std::to_string(::getpid()));
        std::string previous = std::getenv("OAKRUN_DATA_DIR") ? std::getenv("OAKRUN_DATA_DIR") : "";
        TempFolder() { ::setenv("OAKRUN_DATA_DIR", path.c_str(), 1); }
        ~TempFolder() {
            if (previous.empty())
                ::unsetenv("OAKRUN_DATA_DIR");
            else
                ::setenv("OAKRUN_DATA_DIR", previous.c_str(), 1);
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } temp;

    const ScreenRect r{10, 10, 40, 30};
    UiImage& face = image("Shot", r, {0.2f, 0.3f, 0.9f, 1});
    auto* shot = face.node().add<ScreenshotButton>();
    shot->title = "Hangar 01/../x";
    UiButton* button = face.node().add<UiButton>();
    UiCall call;
    call.target = shot;
    call.method = "Take_Screenshot";
    button->onClick = {call};

    // The runtime's presenter is the window's for this test, and goes before the window does.
    Presenter& gl = *presenter;
    gl.setViewSize(window->pixelWidth(), window->pixelHeight());
    rt.setPresenter(std::move(presenter));
    struct Restore {
        Runtime& rt;
        ~Restore() { rt.setPresenter(std::make_unique<Presenter>()); }
    } restore{rt};

    const Vec2 c = r.centre();
    button->onPointerDown({0, c, c});
    button->onPointerUp({0, c, c});
    gl.present(scene);
    window->swap();

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(temp.path / "ScreenShots", ec))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    // <safe title>_<YYYYMMDD-HHMMSS>.png
    const std::string name = files[0].filename().string();
    const std::string prefix = "Hangar_01____x_";
    ASSERT_EQ(name.size(), prefix.size() + 19) << name;
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    const std::string stamp = name.substr(prefix.size(), 15);
    for (std::size_t i = 0; i < stamp.size(); ++i)
        EXPECT_TRUE(i == 8 ? stamp[i] == '-' : std::isdigit(static_cast<unsigned char>(stamp[i]))) << name;
    EXPECT_EQ(name.substr(prefix.size() + 15), ".png");
    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(files[0].c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr);
    Image saved{w, h, std::vector<std::uint8_t>(png, png + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(png);
    EXPECT_EQ(w, window->pixelWidth());
    const std::uint8_t* p = screenPixel(saved, static_cast<int>(c.x), static_cast<int>(c.y));
    expectNear({p[0], p[1], p[2]}, {byte(0.2f), byte(0.3f), byte(0.9f)}, 1);

    // Nothing more without another click.
    gl.present(scene);
    window->swap();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path / "ScreenShots"),
                            std::filesystem::directory_iterator{}),
              1);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
