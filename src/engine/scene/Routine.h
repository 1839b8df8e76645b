#pragma once

// Routines: C++ coroutines that a component starts and that wait and resume at fixed points of the frame.
//
//     Engine::Routine Soft_Landing() {
//         body->setDrag(20);
//         co_await Engine::Wait::seconds(1.5f);   // scaled time
//         body->setDrag(oldDrag);
//     }
//     ... startRoutine(Soft_Landing());
//
// A started routine runs at once up to its first wait. Waits end at these points of the frame:
//   Wait::nextStep()        after the next physics step (after its trigger and collision calls);
//   Wait::nextFrame()       in the next frame, after the per-frame calls;
//   Wait::seconds(s)        after the per-frame calls of the first later frame whose scaled time has
//                           advanced by s;
//   Wait::realSeconds(s)    the same on unscaled time (runs while the time scale is 0).
// A routine ends when its body returns, when its component stops it, when the component is destroyed, or
// when the component's object is deactivated.

#include "engine/scene/Handle.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

class Clock;
class Component;

enum class WaitKind { None, Step, Frame, Seconds, RealSeconds };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); } // game code throws nothing
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// What a routine can wait for.
struct Wait {
    WaitKind kind;
    float duration;

    static Wait nextStep() { return {WaitKind::Step, 0}; }
    static Wait nextFrame() { return {WaitKind::Frame, 0}; }
    static Wait seconds(float s) { return {WaitKind::Seconds, s}; }
    static Wait realSeconds(float s) { return {WaitKind::RealSeconds, s}; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = duration;
    }
    void await_resume() const noexcept {}
};

// The scene's list of running routines.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { clear(); }

    // Runs the routine up to its first wait; keeps it if it did not finish. Returns false when it ended at
    // once.
    bool start(Component& owner, std::string name, Routine routine, const Clock& clock);
    void stop(const Component& owner, std::string_view name);
    void stopAll(const Component& owner);
    bool isRunning(const Component& owner, std::string_view name) const;

    void resumeAfterStep(const Clock& clock);
    void resumeAfterFrame(const Clock& clock);
    // Ends every routine without resuming it (scene unload).
    void clear();
    std::size_t count() const;

private:
    struct Entry {
        HandleBase owner;
        const Component* ownerKey;
        std::string name;
        Routine::Handle coroutine;
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;
        std::int64_t stamp = 0;
        bool running = false;
        bool stopped = false;
    };

    void resumeEntry(std::size_t index, const Clock& clock);
    void armWait(Entry& entry, const Clock& clock);
    void sweep();

    std::vector<Entry> entries_;
    int depth_ = 0;
};

} // namespace Brackenfold::Engine
