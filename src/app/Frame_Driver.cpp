/*
 * Drives a runtime's frames either in a window on the real clock or headless with a fixed step.
 * The windowed run opens a window, hands the runtime a GL presenter made for it and, unless told
 * to keep the present input, a window input source, then loops: poll events, measure the step, run
 * a frame, swap, pace. The runtime owns both objects during the run, so the loop reaches them
 * through a plain reference and pointer. On the way out a plain presenter takes the GL one's place
 * before the window is destroyed. Both kinds of run tell the runtime that the app is quitting
 * before they return.
 */
#include "Frame_Driver.h"

#include "engine/input/WindowInput.h"
#include "engine/platform/Window.h"
#include "engine/render/GlPresenter.h"
#include "engine/render/ImageFile.h"
#include "engine/runtime/Runtime.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace Brackenfold::Oakrun::App {

// The context must be current before the presenter is created, because GL calls act on the calling
// thread's current context. The result is null if creation fails, and the caller has to check for
// that.
std::unique_ptr<Engine::Presenter> Make_Window_Presenter(Engine::Window& window, Engine::Log& log) {
    window.makeCurrent();
    auto presenter = Engine::GlPresenter::create(log);
    if (presenter) {
        presenter->setViewSize(window.pixelWidth(), window.pixelHeight());
        presenter->setDisplayRefreshRate(window.refreshRate());
    }
    return presenter;
}

// Only a GL presenter can be read back; with any other kind this returns false and leaves the
// image untouched.
bool Read_Frame(const Engine::Presenter& presenter, Engine::Image& out) {
    const auto* gl = dynamic_cast<const Engine::GlPresenter*>(&presenter);
    return gl && gl->readFrame(out);
}

int Run_Windowed(Engine::Runtime& runtime, const Window_Run& run) {
    using Clock = std::chrono::steady_clock;
    Engine::WindowOptions options;
    options.title = run.title;
    options.width = run.width;
    options.height = run.height;
    std::unique_ptr<Engine::Window> window = Engine::Window::open(options, runtime.log());
    if (!window) return No_Window;
    std::unique_ptr<Engine::Presenter> owned = Make_Window_Presenter(*window, runtime.log());
    if (!owned) return No_Window;
    Engine::Presenter& presenter = *owned; // owned by the runtime until the end of the run
    runtime.setPresenter(std::move(owned));
    Engine::WindowInput* input = nullptr;
    // With keepInput set, the pointer stays null: polling is given no input object and the
    // runtime's source is not replaced at the end.
    if (!run.keepInput) {
        auto ownedInput = std::make_unique<Engine::WindowInput>();
        input = ownedInput.get(); // owned by the runtime for the run
        runtime.setInput(std::move(ownedInput));
    }
    std::optional<std::pair<bool, bool>> cursor; // what the window shows now: visible, confined

    int result = 0;
    double elapsed = 0;
    Clock::time_point last = Clock::now();
    bool firstFrame = true;
    for (;;) {
        const Engine::WindowEvents events = window->pollEvents(input);
        if (events.paused) runtime.notifyAppPaused(*events.paused);
        if (events.closeRequested || runtime.quitRequested()) break;
        if (window->minimised()) { // nothing to show: wait for the window to come back
            window->waitForEvents(100);
            // Restarting the interval here keeps the minimised time out of the next step.
            last = Clock::now();
            continue;
        }

        const Clock::time_point frameStart = Clock::now();
        const int refresh = window->refreshRate();
        float dt = std::chrono::duration<float>(frameStart - last).count();
        // No earlier frame exists to measure from, so one display interval stands in: 1/60 s at 60
        // Hz.
        if (firstFrame) dt = 1.0f / static_cast<float>(refresh);
        firstFrame = false;
        last = frameStart;

        presenter.setViewSize(window->pixelWidth(), window->pixelHeight());
        presenter.setDisplayRefreshRate(refresh);
        runtime.frame(dt);
        elapsed += dt;
        const std::pair<bool, bool> wanted{runtime.input().cursorVisible(), runtime.input().cursorLocked()};
        // An empty optional differs from any pair, so the first frame always applies the cursor
        // state; later ones do so only on a change.
        if (cursor != wanted) {
            window->applyCursor(wanted.first, wanted.second);
            cursor = wanted;
        }

        // Zero or negative seconds means no time limit. Elapsed sums the steps, so minimised time
        // does not count towards it.
        const bool lastFrame = run.seconds > 0 && elapsed >= run.seconds;
        // The picture is taken before the swap, since a swap may leave the back buffer undefined.
        if (lastFrame && !run.screenshot.empty()) {
            Engine::Image picture;
            if (!Read_Frame(presenter, picture) || !Engine::savePng(picture, run.screenshot, runtime.log()))
                result = 1;
        }
        window->swap();
        if (lastFrame) break;

        // Frame pacing: vsync holds the display's rate; a lower target frame rate waits out the rest.
        const int target = runtime.clock().targetFrameRate();
        // With vsync at 60 Hz, a target of 30 sleeps until about 33.3 ms after the frame's start,
        // while a target of 120 adds no wait. Counting from the start includes the frame's own
        // work in the slot.
        if (target > 0 && (!window->vsync() || target < refresh)) {
            const auto slot =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(frameStart + slot);
        }
    }
    runtime.notifyAppQuitting();

    // The GL objects go while the context still exists.
    auto headless = std::make_unique<Engine::Presenter>();
    // The reference points at the presenter the runtime still owns, so its settings must be copied
    // before the replacement below.
    headless->copySettingsFrom(presenter);
    runtime.setPresenter(std::move(headless));
    if (input) runtime.setInput(std::make_unique<Engine::InputSource>()); // the window's devices are gone
    return result;
}

double Run_Headless(Engine::Runtime& runtime, long long frames, float dt,
                    const std::function<void()>& afterFrame) {
    const auto started = std::chrono::steady_clock::now();
    // A quit requested during a frame still lets that frame's callback run; the loop stops before
    // the next one.
    for (long long i = 0; i < frames && !runtime.quitRequested(); ++i) {
        runtime.frame(dt);
        if (afterFrame) afterFrame();
    }
    // Taken before the quit notification, so the returned time covers just the frames and their
    // callbacks.
    const double realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    runtime.notifyAppQuitting();
    return realSeconds;
}

} // namespace Brackenfold::Oakrun::App
