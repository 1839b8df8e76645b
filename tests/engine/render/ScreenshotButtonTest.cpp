// The screenshot button without a window: the file name it makes from the scene's title and the folder it
// saves in.

#include "engine/render/ScreenshotButton.h"

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/UiElements.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace Brackenfold::Engine::Testing {
namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // Copies the value, because the pointer from getenv may no longer hold after the variable
        // is changed. An unset variable is stored as nullopt, which keeps it apart from one set to
        // an empty string.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        apply(name, value);
    }
    ~Environment() {
        // Goes backwards so that, if a name was set twice, the value saved first is put back last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            apply(it->first.c_str(), it->second);
    }

private:
    static void apply(const char* name, const std::optional<std::string>& value) {
        // An empty string still counts as a value here: the variable is then set but empty, not
        // removed.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ScreenshotTitle, KeepsOnlySafeFileNameCharacters) {
    const std::string longTitle(100, 'a');
    // Each unsuitable byte becomes one underscore, so the six characters of "../../" give six. The
    // result is cut at 64 bytes: 63 letters and "/.." keep just one underscore. The zero-byte case
    // states its length, 5, so that the string does not end at the zero.
    struct Case {
        std::string title, expected;
    } cases[] = {
        {"Desert_Map-2", "Desert_Map-2"},
        {"", "Screenshot"},
        {"../../etc/passwd", "______etc_passwd"},
        {"..", "__"},
        {"/abs", "_abs"},
        {"a\\b:c*d?", "a_b_c_d_"},
        {"Two words", "Two_words"},
        {"Caf\xC3\xA9", "Caf__"}, // each byte of a multi-byte character
        {std::string("nul\0x", 5), "nul_x"},
        {longTitle, std::string(64, 'a')},
        {std::string(63, 'b') + "/..", std::string(63, 'b') + "_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string safe = ScreenshotButton::safeTitle(c.title);
        EXPECT_EQ(safe, c.expected);
        // Whatever the title, the file stays directly in the folder.
        const std::filesystem::path folder = "/data/ScreenShots";
        // Normalising resolves ".." in the text without touching the disk, so a title that climbed
        // out of the folder would change the parent path.
        const std::filesystem::path file = (folder / (safe + "_20260101-000000.png")).lexically_normal();
        EXPECT_EQ(file.parent_path(), folder);
    }
}

TEST(ScreenshotFolder, FollowsTheDataFolderSettings) {
    // The own folder comes first, then XDG, then home. The own folder gets only "ScreenShots"
    // added, while the other two also get an "oakrun" level.
    struct Case {
        const char* what;
        std::optional<std::string> own, xdg, home;
        std::filesystem::path expected;
    } cases[] = {
        {"own folder first", "/tmp/own", "/xdg", "/home/u", "/tmp/own/ScreenShots"},
        {"XDG data home", std::nullopt, "/xdg", "/home/u", "/xdg/oakrun/ScreenShots"},
        {"relative XDG ignored", std::nullopt, "rel", "/home/u", "/home/u/.local/share/oakrun/ScreenShots"},
        {"empty XDG ignored", "", "", "/home/u", "/home/u/.local/share/oakrun/ScreenShots"},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made inside the loop, so its destructor restores the variables before the next case sets
        // them.
        Environment env;
        env.set("OAKRUN_DATA_DIR", c.own);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(ScreenshotButton::folder(), c.expected);
    }
}

// Headless there is no picture: a click warns once and writes nothing.
using HeadlessScreenshot = RenderFixture;
TEST_F(HeadlessScreenshot, ClickWarnsOnceAndSavesNothing) {
    // The process id keeps test runs going on at the same time apart, since the test depends on
    // this folder not existing.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("oakrun-headless-shots-" + std::to_string(::getpid()));
    Environment env;
    env.set("OAKRUN_DATA_DIR", folder.string());

    Node& canvas = scene.createNode("Canvas");
    canvas.add<UiCanvas>();
    Node& n = scene.createNode("Shot", &canvas);
    n.add<UiRect>();
    n.add<UiImage>();
    auto* shot = n.add<ScreenshotButton>();
    UiButton* button = n.add<UiButton>();
    UiCall call;
    call.target = shot;
    call.method = "Take_Screenshot";
    button->onClick = {call};

    // Building the scene may already have logged warnings, so the test checks the increase and not
    // the total.
    const int before = rt.log().warningCount();
    // Pressing and releasing at the centre keeps both events inside the button, so together they
    // make a click that calls the method named in `call`.
    const Vec2 c = n.get<UiRect>()->screenRect(rt.screenSize()).centre();
    button->onPointerDown({0, c, c});
    button->onPointerUp({0, c, c});
    rt.frame(1.0f / 60);
    EXPECT_EQ(rt.log().warningCount(), before + 1);
    EXPECT_TRUE(rt.log().contains(LogLevel::Warning,
                                  n.path() + ": no screenshot without a window; nothing was saved."));
    // Not even the data folder may be created when there is nothing to save.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
} // namespace Brackenfold::Engine::Testing
