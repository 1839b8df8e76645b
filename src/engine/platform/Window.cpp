/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into game input and
 * window events. open() must come first: it starts SDL video, tries desktop OpenGL and then OpenGL
 * ES, and hands the resulting State to the Window, which owns it from then on. Once per call,
 * pollEvents() drains the queue, feeds input events to WindowInput, and works out from minimising
 * and focus whether the game is paused. The remaining methods read that State or pass straight
 * through to SDL.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/input/WindowInput.h"

#include <SDL.h>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace Brackenfold::Engine {

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool embedded = false;
    bool vsync = false;
    bool minimised = false;
    bool focused = true;
    bool paused = false;

    // The order matters: the context goes before its window, and both before SDL shuts down. This
    // also runs when open() gives up after creating the State, so that path needs no cleanup of
    // its own.
    ~State() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
};

namespace {

// Tries one kind of context; the window is made again for each try, since its pixel format depends on it.
bool tryContext(Window::State& s, const WindowOptions& o, bool embedded) {
    // SDL keeps these attributes between windows, so the second try must not inherit settings from
    // the first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        embedded ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, embedded ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the scene has its own depth buffer offscreen
    // A width or height of zero or less becomes 1.
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, o.width), std::max(1, o.height),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return false;
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        SDL_DestroyWindow(s.window);
        // Cleared so that the next try starts empty and ~State() does not destroy the same window
        // twice.
        s.window = nullptr;
        return false;
    }
    s.embedded = embedded;
    return true;
}

// The game's code for a key, or nothing for keys the game does not use.
std::optional<Key> gameKey(SDL_Keycode code) {
    switch (code) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: break;
    }
    // SDL's code for a printable key is its ASCII value, so 'a' passes through as 97. This relies
    // on Key using the same numbers; Delete (127) and the function keys yield nothing.
    if (code == SDLK_ESCAPE || (code >= 32 && code < 127)) return static_cast<Key>(code);
    return std::nullopt;
}

// Feeds one device event to the game's input. Mouse events that SDL makes up from touches are dropped
// (the touch itself arrives), and so are touches made up from the mouse.
void feed(WindowInput& input, const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key makes SDL send repeated key-downs; only the first reaches the input.
        if (e.key.repeat) break;
        const std::optional<Key> key = gameKey(e.key.keysym.sym);
        if (!key) break;
        if (e.type == SDL_KEYDOWN)
            input.pressKey(*key);
        else
            input.releaseKey(*key);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const Vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        if (e.type == SDL_MOUSEBUTTONDOWN)
            input.mouseDown(p);
        else
            input.mouseUp(p);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.mouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports its values negated, so a y of -1 becomes 1 notch here.
        const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<float>(e.wheel.y)
                                                                          : static_cast<float>(e.wheel.y);
        if (notches != 0) input.wheel(notches);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // Finger positions run from 0 to 1 across the window, whereas mouse positions are in
        // window units.
        const Vec2 n{e.tfinger.x, e.tfinger.y};
        const auto device = static_cast<std::int64_t>(e.tfinger.touchId);
        const auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) input.touchDown(device, finger, n);
        if (e.type == SDL_FINGERMOTION) input.touchMove(device, finger, n);
        if (e.type == SDL_FINGERUP) input.touchUp(device, finger, n);
        break;
    }
    default: break;
    }
}

} // namespace

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& options, Log& log) {
    // Touches and the mouse stay apart: neither is turned into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.warning(std::string("No window: there is no display (") + SDL_GetError() + ").");
        // No State exists yet to shut SDL down, so it is done by hand.
        SDL_Quit();
        return nullptr;
    }
    // Created only after video has started, since its destructor shuts video down.
    auto s = std::make_unique<State>();
    if (!tryContext(*s, options, false) && !tryContext(*s, options, true)) {
        log.warning(std::string("No window: neither OpenGL 3.3 nor OpenGL ES 3.0 is available (") +
                    SDL_GetError() + ").");
        return nullptr;
    }
    // The swap interval applies to the current context, so this has to precede the calls below.
    SDL_GL_MakeCurrent(s->window, s->context);
    // Records what the driver accepted, not what was asked for: a refused interval leaves vsync
    // false.
    s->vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return std::unique_ptr<Window>(new Window(std::move(s)));
}

WindowEvents Window::pollEvents(WindowInput* input) {
    State& s = *state_;
    WindowEvents out;
    // Sizes are refreshed before the events are fed; a resize met in the loop below reaches the
    // input on the next call.
    if (input) {
        int w = 0, h = 0;
        SDL_GetWindowSize(s.window, &w, &h);
        input->setSizes(w, h, pixelWidth(), pixelHeight());
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (input) feed(*input, e);
        switch (e.type) {
        case SDL_QUIT: out.closeRequested = true; break;
        case SDL_APP_WILLENTERBACKGROUND: s.minimised = true; break;
        case SDL_APP_DIDENTERFOREGROUND: s.minimised = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: out.closeRequested = true; break;
            case SDL_WINDOWEVENT_MINIMIZED: s.minimised = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: s.minimised = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: s.focused = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: s.focused = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: out.resized = true; break;
            default: break;
            }
            break;
        default: break;
        }
    }
    // Judged once the queue is empty, so losing and regaining focus within one call reports no
    // change and releases nothing.
    const bool paused = s.minimised || !s.focused;
    if (paused != s.paused) {
        s.paused = paused;
        out.paused = paused;
        // Key and button releases may go to another window while this one is unfocused, which
        // would leave them held.
        if (paused && input) input->releaseAll();
    }
    return out;
}

void Window::applyCursor(bool visible, bool confined) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowGrab(state_->window, confined ? SDL_TRUE : SDL_FALSE);
}

void Window::waitForEvents(int milliseconds) {
    // With a null event SDL leaves what arrived in the queue, so the next pollEvents() still sees
    // it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::swap() {
    SDL_GL_SwapWindow(state_->window);
}

// Drawable pixels, not window units: on a high-DPI display scaled by 2, a window 800 units wide
// can give 1600.
int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return h;
}

// Falls back to 60 when the display cannot be found or its mode gives no rate.
int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(state_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool Window::minimised() const {
    return state_->minimised;
}
bool Window::paused() const {
    return state_->paused;
}
bool Window::vsync() const {
    return state_->vsync;
}
bool Window::embeddedGl() const {
    return state_->embedded;
}
bool Window::offscreen() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "offscreen";
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(state_->window, state_->context);
}

} // namespace Brackenfold::Engine
