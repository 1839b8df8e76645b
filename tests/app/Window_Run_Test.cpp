// The windowed run as the command line makes it, in this process: frames in a window, the last picture saved,
// the quit notification at the end.

#include "../engine/render/Window_Test_Support.h"
#include "app/Frame_Driver.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/Register_Game_Components.h"

#include <filesystem>
#include <stb/stb_image.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Brackenfold::Engine::Testing {
namespace {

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
            .loadInto(scene, std::filesystem::path(OAKRUN_TEST_DATA_DIR) / "render" / "Sample_Lit.json"));
    scene.createPending();
    ASSERT_NE(findMainCamera(scene), nullptr);

    Oakrun::App::Window_Run run;
    run.width = 320;
    run.height = 180;
    {
        WindowOptions options;
        options.width = run.width;
        options.height = run.height;
        const auto probe = Window::open(options, rt.log());
        if (!probe) GTEST_SKIP() << kNoDisplay;
        keepLoadedLibraries();
    }
    run.seconds = 0.25;
    run.screenshot = folder / "shots" / "sample.png";
    Quit_Recorder::quits = 0;
    const int result = Oakrun::App::Run_Windowed(rt, run);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Quit_Recorder::quits, 1);
    EXPECT_GT(rt.clock().frameCount(), 1);

    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(run.screenshot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr) << "no PNG at " << run.screenshot;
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
