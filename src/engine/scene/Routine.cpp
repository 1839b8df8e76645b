/*
 * Drives coroutines through a list of entries that record what each routine waits for. Starting or
 * resuming one runs it to its next wait, which is then copied from its promise to the entry with a
 * stamp of the current step or frame. One pass after a physics step and another after the
 * per-frame calls resume the entries whose wait is over. Stopping only marks an entry; a sweep,
 * held off while a routine is running, removes marked entries and destroys their coroutine frames.
 */
#include "engine/scene/Routine.h"

#include "engine/core/Clock.h"
#include "engine/scene/Component.h"

#include <algorithm>

namespace Brackenfold::Engine {

bool RoutineScheduler::start(Component& owner, std::string name, Routine routine, const Clock& clock) {
    // The entry now owns the coroutine frame, and sweep destroys it.
    Routine::Handle h = routine.release();
    if (!h) return false;
    entries_.push_back({HandleBase(&owner), &owner, std::move(name), h});
    const std::size_t index = entries_.size() - 1;
    resumeEntry(index, clock);
    // Read before the sweep, which may move or remove this entry.
    const bool alive = !entries_[index].stopped;
    sweep();
    return alive;
}

void RoutineScheduler::stop(const Component& owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.ownerKey == &owner && e.name == name) e.stopped = true;
    sweep();
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (Entry& e : entries_)
        if (e.ownerKey == &owner) e.stopped = true;
    sweep();
}

bool RoutineScheduler::isRunning(const Component& owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.stopped && e.ownerKey == &owner && e.name == name; });
}

void RoutineScheduler::armWait(Entry& e, const Clock& clock) {
    const Routine::promise_type& p = e.coroutine.promise();
    e.wait = p.wait;
    switch (e.wait) {
    case WaitKind::Step: e.stamp = clock.stepCount(); break;
    case WaitKind::Seconds:
        e.stamp = clock.frameCount();
        // A wait of 1.5 armed at time 10 ends in the first later frame whose time is at least
        // 11.5.
        e.wakeAt = clock.time() + p.seconds;
        break;
    case WaitKind::RealSeconds:
        e.stamp = clock.frameCount();
        e.wakeAt = clock.unscaledTime() + p.seconds;
        break;
    case WaitKind::Frame:
    case WaitKind::None: e.stamp = clock.frameCount(); break;
    }
}

void RoutineScheduler::resumeEntry(std::size_t index, const Clock& clock) {
    ++depth_;
    entries_[index].running = true;
    // Reset first, so that a suspension which sets no wait counts as a next-frame wait instead of
    // repeating the previous one.
    entries_[index].coroutine.promise().wait = WaitKind::None;
    Routine::Handle h = entries_[index].coroutine;
    h.resume(); // may start or stop routines: `entries_` can grow, so re-index afterwards
    Entry& e = entries_[index];
    e.running = false;
    --depth_;
    // A finished coroutine stays suspended at its final point, so its frame still exists and can
    // be asked.
    if (h.done()) e.stopped = true;
    if (!e.stopped) armWait(e, clock);
}

void RoutineScheduler::resumeAfterStep(const Clock& clock) {
    // Routines started during this pass land after `n`; they have already run to their first wait
    // and are left for a later pass.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.wait != WaitKind::Step) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        if (clock.stepCount() > e.stamp) resumeEntry(i, clock);
    }
    sweep();
}

void RoutineScheduler::resumeAfterFrame(const Clock& clock) {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.wait == WaitKind::Step) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        if (clock.frameCount() <= e.stamp) continue; // never in the frame that armed the wait
        bool due = true;
        if (e.wait == WaitKind::Seconds) due = clock.time() >= e.wakeAt;
        if (e.wait == WaitKind::RealSeconds) due = clock.unscaledTime() >= e.wakeAt;
        if (due) resumeEntry(i, clock);
    }
    sweep();
}

void RoutineScheduler::sweep() {
    if (depth_ > 0) return; // a routine is running: its frame must not be destroyed under it
    // The stable order keeps the remaining routines resuming in the order they were started.
    auto dead =
        std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; });
    std::vector<Routine::Handle> frames;
    for (auto it = dead; it != entries_.end(); ++it)
        frames.push_back(it->coroutine);
    entries_.erase(dead, entries_.end());
    // Destroying a frame runs the destructors of its locals, which may not touch this list's iterators.
    for (Routine::Handle h : frames)
        h.destroy();
}

void RoutineScheduler::clear() {
    for (Entry& e : entries_)
        e.stopped = true;
    sweep();
}

std::size_t RoutineScheduler::count() const {
    // Marked entries can stay in the list until a sweep, so its size alone could be too high.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

} // namespace Brackenfold::Engine
