#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Brackenfold::Engine {

class Log;
class WindowInput;

struct WindowOptions {
    std::string title = "Oakrun";
    int width = 1280; // window size in screen units; the picture may have more pixels on dense screens
    int height = 720;
    bool vsync = true;
};

// What happened to the window since the last poll.
struct WindowEvents {
    bool closeRequested = false;
    // Set when the paused state changed: paused while the window is minimised or has lost the focus.
    // Exactly one change per real change.
    std::optional<bool> paused;
    bool resized = false;
};

// A resizable window with an OpenGL 3.3 core context (OpenGL ES 3.0 where that is not available), made
// current on the calling thread. One at a time.
class Window {
public:
    // nullptr, with the reason in the log, when there is no display or no suitable GL context.
    static std::unique_ptr<Window> open(const WindowOptions& options, Log& log);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads the window's events; keys, fingers, the mouse and its wheel go to `input` when there is one.
    WindowEvents pollEvents(WindowInput* input = nullptr);
    // Shows or hides the cursor and confines it to the window, as the game asks.
    void applyCursor(bool visible, bool confined);
    // Waits up to `milliseconds` for an event (while minimised, when there is nothing to draw).
    void waitForEvents(int milliseconds);
    void swap();

    // The drawable area in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    // The refresh rate of the display the window is on; 60 when the system does not say.
    int refreshRate() const;
    bool minimised() const;
    bool paused() const;
    bool vsync() const;
    bool embeddedGl() const; // OpenGL ES rather than desktop OpenGL
    // True when the system had no display and the window is SDL's offscreen one (EGL without a screen):
    // it draws and reads back like a real window but nobody sees it.
    bool offscreen() const;

    // Makes the window's GL context current on the calling thread (for making and using a renderer).
    void makeCurrent();

    struct State;

private:
    explicit Window(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace Brackenfold::Engine
