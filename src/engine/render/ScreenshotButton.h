#pragma once

// The screenshot utility: bind a UiButton's click to this component's "Take_Screenshot" operation and the
// next picture (with the user interface) is saved as <title>_<YYYYMMDD-HHMMSS>.png in the screenshot folder.

#include "engine/scene/Component.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

class ScreenshotButton : public Component {
    OAKRUN_COMPONENT(ScreenshotButton, Component)
public:
    std::string title; // the start of the file name, reduced to safe characters

    // Asks the presenter to save the next picture. Headless, a warning and nothing saved.
    void Take_Screenshot();

    // The title as a file name: only A-Z, a-z, 0-9, '_' and '-' (any other byte becomes '_'), at most 64
    // characters, "Screenshot" when empty. It can never name another folder.
    static std::string safeTitle(std::string_view title);
    // $OAKRUN_DATA_DIR/ScreenShots when that is set, else $XDG_DATA_HOME/oakrun/ScreenShots (an absolute
    // XDG_DATA_HOME only), else ~/.local/share/oakrun/ScreenShots. Empty when none of them is known.
    static std::filesystem::path folder();

    static void describe(ClassBuilder<ScreenshotButton>& c) {
        c.field("title", &ScreenshotButton::title);
        c.receive<&ScreenshotButton::Take_Screenshot>("Take_Screenshot");
    }
};

} // namespace Brackenfold::Engine
