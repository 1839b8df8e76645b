/*
 * Turns a button operation into a request for a picture. folder() picks the directory from the
 * environment, safeTitle() and timeStamp() make the file name, and the presenter receives the
 * whole path. No image is written here, and each failure ends in a warning in the log.
 */
#include "engine/render/ScreenshotButton.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Presenter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <ctime>

namespace Brackenfold::Engine {

namespace {

constexpr std::size_t kMaxTitleLength = 64;

// A variable that is unset and one that is set but empty both give an empty path, so callers need
// one test.
std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// Local time with the largest unit first, so names with the same title sort by time.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

std::string ScreenshotButton::safeTitle(std::string_view title) {
    std::string out;
    // Works on bytes, not characters: in UTF-8 "Löwe 2" becomes "L__we_2", because the ö takes two
    // bytes.
    for (const char ch : title.substr(0, kMaxTitleLength)) {
        const bool safe = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                          ch == '_' || ch == '-';
        out += safe ? ch : '_';
    }
    return out.empty() ? "Screenshot" : out;
}

std::filesystem::path ScreenshotButton::folder() {
    if (auto own = environmentPath("OAKRUN_DATA_DIR"); !own.empty()) return own / "ScreenShots";
    // An empty path is not absolute, so this one test also skips an unset variable.
    if (auto data = environmentPath("XDG_DATA_HOME"); data.is_absolute())
        return data / "oakrun" / "ScreenShots";
    if (auto home = environmentPath("HOME"); !home.empty())
        return home / ".local" / "share" / "oakrun" / "ScreenShots";
    return {};
}

void ScreenshotButton::Take_Screenshot() {
    const std::filesystem::path where = folder();
    if (where.empty()) {
        log().warning(node().path() +
                      ": no folder for screenshots (neither OAKRUN_DATA_DIR nor HOME is set).");
        return;
    }
    const std::filesystem::path file = where / (safeTitle(title) + "_" + timeStamp() + ".png");
    // False comes from a presenter that draws no pictures, such as the headless base class.
    if (!service<Presenter>()->savePicture(file))
        log().warning(node().path() + ": no screenshot without a window; nothing was saved.");
}

} // namespace Brackenfold::Engine
