// The window and the GL renderer, in a real window: skipped where no display can be opened (run the suite
// under `xvfb-run -a -s "-screen 0 1280x720x24"` to include them).

#include "engine/platform/Window.h"

#include "RenderFixture.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Image.h"
#include "engine/render/RenderComponents.h"
#include "game/frame/Register_Game_Components.h"

#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <stb/stb_image.h>
#include <system_error>
#include <unistd.h>

namespace Brackenfold::Engine::Testing {
namespace {

constexpr const char* kNoDisplay =
    "No window could be opened here; run the tests under xvfb-run to include the window tests.";

// Keeps every library loaded so far (the GL driver among them) in memory until the process ends, so the
// sanitizer build's leak check finds the driver's memory still held by the driver, instead of reporting it
// as lost by a library that was unloaded when the window closed.
void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

struct Rgb {
    int r, g, b;
};
Rgb pixel(const Image& image, float viewportX, float viewportY) {
    const int x = std::clamp(static_cast<int>(viewportX * image.width), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>((1 - viewportY) * image.height), 0, image.height - 1);
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}
int byte(float channel) {
    return static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255 + 0.5f);
}
void expectNear(Rgb got, Rgb want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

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
        presenter = window->makePresenter(rt.log());
        ASSERT_NE(presenter, nullptr);
    }

    Image draw() {
        presenter->setViewSize(window->pixelWidth(), window->pixelHeight());
        presenter->present(scene);
        Image image;
        EXPECT_TRUE(Window::readFrame(*presenter, image));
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

// The run the command line's screenshot option makes: the sample scene with a camera and a light, a second
// of frames, the last one saved as a PNG, the quit notification at the end.
class Quit_Recorder : public Component {
    OAKRUN_COMPONENT(Quit_Recorder, Component)
public:
    static inline int quits = 0;
    void onAppQuitting() override { ++quits; }
};

TEST(WindowedRun, RendersTheSampleSceneAndSavesTheLastFrame) {
    struct TempFolder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("oakrun-render-" + std::to_string(::getpid()));
        ~TempFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } temp;
    const std::filesystem::path& folder = temp.path;
    RuntimeSettings settings;
    settings.assetRoot = OAKRUN_TEST_ASSET_DIR;
    settings.storeFolder = folder / "store";
    Runtime rt(settings, [](ComponentRegistry& r) {
        registerRenderComponents(r);
        Oakrun::Register_Game_Components(r);
        r.add<Quit_Recorder>();
    });
    rt.log().setCapture(true);
    rt.log().setPrinting(false);
    Scene& scene = rt.newScene("Sample_Lit");
    ASSERT_TRUE(
        SceneLoader(rt.assets())
            .loadInto(scene, std::filesystem::path(__FILE__).parent_path() / "data" / "Sample_Lit.json"));
    scene.createPending();
    ASSERT_NE(findMainCamera(scene), nullptr);

    WindowOptions options;
    options.width = 320;
    options.height = 180;
    {
        const auto probe = Window::open(options, rt.log());
        if (!probe) GTEST_SKIP() << kNoDisplay;
        keepLoadedLibraries();
    }
    options.seconds = 0.25;
    options.screenshot = folder / "shots" / "sample.png";
    Quit_Recorder::quits = 0;
    const int result = runWindowed(rt, options);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Quit_Recorder::quits, 1);
    EXPECT_GT(rt.clock().frameCount(), 1);

    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(options.screenshot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr) << "no PNG at " << options.screenshot;
    Image image{w, h, std::vector<std::uint8_t>(png, png + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(png);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    // Sky at the top, the lit ground (greener than red) at the bottom, the crate (red over green over
    // blue) in the middle, where the camera looks.
    const Rgb sky{byte(kSkyColor.r), byte(kSkyColor.g), byte(kSkyColor.b)};
    expectNear(pixel(image, 0.5f, 0.97f), sky, 2);
    const Rgb ground = pixel(image, 0.5f, 0.03f);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.r, ground.b);
    const Rgb crate = pixel(image, 0.5f, 0.5f);
    EXPECT_GT(crate.r, crate.g);
    EXPECT_GT(crate.g, crate.b);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
