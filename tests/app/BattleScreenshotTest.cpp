// The game in a real window (SDL's offscreen driver where there is no display): the pictures are not
// blank, the on-screen controls are where the layout puts them, and the menu leads into a battle.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stb_image.h>
#include <string>
#include <sys/wait.h>

namespace {

bool differs(std::array<int, 3> a, std::array<int, 3> b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
}

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
    // RGB at (x, y) with y from the top, as the file stores rows.
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

// Runs the game in a window with `args` and loads the picture it saved into `pic`; false when no window
// could be opened here (the caller skips). The GL driver unloads modules whose allocations a leak check
// would then report as ours; the window tests check leaks in-process, so the game's own run does without it.
bool shoot(const std::string& name, const std::string& args, Picture& pic) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto file = dir / ("oakrun_" + name + ".png");
    std::filesystem::remove(file);
    const std::string command = "OAKRUN_AUDIO=null ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(OAKRUN_BINARY) + " --config-dir " +
                                (dir / ("oakrun_" + name + "_store")).string() + " " + args +
                                " --screenshot " + file.string() + " 2>&1";
    const int status = std::system(command.c_str());
    if (!std::filesystem::exists(file)) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;
    int channels = 0;
    pic.pixels.reset(stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 3));
    EXPECT_NE(pic.pixels, nullptr);
    EXPECT_EQ(pic.width, 1280);
    EXPECT_EQ(pic.height, 720);
    return pic.pixels && pic.width == 1280 && pic.height == 720;
}

TEST(Battle_Screenshot, ShowsTheTankTheSkyAndTheControlsWhereTheLayoutSays) {
    Picture pic;
    if (!shoot("battle_screenshot", "--scene Test_Ground --seconds 1.5", pic))
        GTEST_SKIP() << "no window could be opened here";
    if (HasFailure()) return;

    const auto sky = pic.at(640, 5);
    const auto ground = pic.at(640, 700);
    EXPECT_GT(sky[2], sky[0]) << "blue sky at the top";
    EXPECT_TRUE(differs(sky, ground)) << "ground below the sky";
    // Layout (design 1280 x 720, bottom-left origin): the drive stick is a 240-pixel square centred at
    // (170, 170), the turn stick at (1110, 170), the menu button 150 x 50 centred at (90, 680).
    EXPECT_TRUE(differs(pic.at(170, 720 - 170), ground)) << "the drive stick is drawn over the ground";
    EXPECT_TRUE(differs(pic.at(1110, 720 - 170), ground)) << "the turn stick";
    EXPECT_TRUE(differs(pic.at(30, 720 - 680), sky)) << "the menu button over the sky";
    EXPECT_FALSE(differs(pic.at(400, 720 - 170), ground)) << "nothing between the sticks";
    // The tank stands near the middle of the picture: something that is neither sky nor ground.
    int tankPixels = 0;
    for (int y = 300; y < 460; y += 2)
        for (int x = 520; x < 800; x += 2)
            if (differs(pic.at(x, y), ground) && differs(pic.at(x, y), sky)) ++tankPixels;
    EXPECT_GT(tankPixels, 200);
}

// The game as a player starts it: loading scene, menu, a tap on the training button, the fade, and then
// the first view of the training battle: the tank from behind, on the ground, with the controls on screen.
TEST(Battle_Screenshot, TheMenuOpensTheTrainingBattleSeenFromBehindTheTank) {
    const auto script = std::filesystem::temp_directory_path() / "oakrun_training_tap.jsonl";
    std::ofstream(script) << R"({"t": 1.0, "finger": 1, "phase": "down", "x": 640, "y": 400})"
                          << "\n"
                          << R"({"t": 1.1, "finger": 1, "phase": "up", "x": 640, "y": 400})"
                          << "\n";
    Picture pic;
    if (!shoot("training_screenshot", "--input-script " + script.string() + " --seconds 6", pic))
        GTEST_SKIP() << "no window could be opened here";
    if (HasFailure()) return;
    const auto sky = pic.at(640, 5);
    const auto ground = pic.at(640, 700);
    EXPECT_GT(sky[2], sky[0]) << "blue sky at the top";
    EXPECT_GT(ground[1], ground[2]) << "green ground at the bottom, not the menu";
    EXPECT_TRUE(differs(pic.at(170, 720 - 170), ground)) << "the drive stick";
    EXPECT_TRUE(differs(pic.at(1110, 720 - 170), ground)) << "the turn stick";
    // From behind and above, the hull fills the lower middle of the picture, left and right alike.
    int left = 0, right = 0;
    for (int y = 380; y < 600; y += 2)
        for (int x = 500; x < 780; x += 2)
            if (differs(pic.at(x, y), ground) && differs(pic.at(x, y), sky)) ++(x < 640 ? left : right);
    std::printf("tank pixels sampled: %d left of the middle, %d right\n", left, right);
    EXPECT_GT(left + right, 2000) << "the tank in the lower middle";
    EXPECT_LT(std::abs(left - right), (left + right) / 4) << "seen straight from behind";
}

} // namespace
