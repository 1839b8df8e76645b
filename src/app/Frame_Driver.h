#pragma once

// The two ways the game's frames are driven: in a window at the display's pace, or headless as fast as the
// machine allows. Both hand each frame to Runtime::frame, so a scene behaves alike in both but for the
// drawing; the runtime keeps the frame's order.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Brackenfold::Engine {
struct Image;
class Log;
class Presenter;
class Runtime;
class Window;
} // namespace Brackenfold::Engine

namespace Brackenfold::Oakrun::App {

struct Window_Run {
    std::string title = "Oakrun";
    int width = 1280; // in screen units
    int height = 720;
    // Stop after this many seconds of real time (0: run until the window is closed or the game asks to quit)
    // and, when `screenshot` is set, save the last picture there as a PNG.
    double seconds = 0;
    std::filesystem::path screenshot;
    // Keep the runtime's input source (a script) instead of reading the window's devices.
    bool keepInput = false;
};

// Runs the runtime's current scene in a window until it is closed, the game asks to quit, or `seconds` have
// passed: the window's keys, fingers and mouse become the runtime's input (unless `keepInput`), window
// events become the pause notifications, each frame gets the real time since the last one, the frame rate
// follows vsync and the clock's target frame rate, and the quit notification runs at the end. The window's
// renderer replaces the runtime's presenter for the run and the headless one comes back afterwards, keeping
// the settings. Returns 0, 1 when the screenshot could not be saved, or No_Window when no window could be
// opened (nothing ran; the caller may run headless).
inline constexpr int No_Window = 3;
int Run_Windowed(Engine::Runtime& runtime, const Window_Run& run);

// Runs `frames` frames of `dt` seconds each, or fewer when the game asks to quit, calling `afterFrame` after
// each; then the quit notification. Returns the real seconds the frames took.
double Run_Headless(Engine::Runtime& runtime, long long frames, float dt,
                    const std::function<void()>& afterFrame = {});

// The window's renderer, sized to it (nullptr, with the reason in the log, when its shaders do not build).
std::unique_ptr<Engine::Presenter> Make_Window_Presenter(Engine::Window& window, Engine::Log& log);
// The picture a window's renderer last drew, before the window's swap. False for another presenter.
bool Read_Frame(const Engine::Presenter& presenter, Engine::Image& out);

} // namespace Brackenfold::Oakrun::App
