/*
 * Turns touch, mouse and wheel events into the numbered touches of the base class. Touch and mouse
 * events pass straight on as finger calls, with positions converted to pixels and y flipped to run
 * upwards. Wheel notches only add up until poll() plays them as a pinch over several frames. The
 * three sources share one set of touches and stay apart by their finger numbers.
 */
#include "engine/input/WindowInput.h"

#include <algorithm>

namespace Brackenfold::Engine {

// The floor of 1 keeps pixelsFromWindow from dividing by zero when a size arrives as 0.
void WindowInput::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

Vec2 WindowInput::pixelsFromNormalized(const Vec2& n) const {
    return {n.x * static_cast<float>(pixelWidth_), (1.0f - n.y) * static_cast<float>(pixelHeight_)};
}

Vec2 WindowInput::pixelsFromWindow(const Vec2& w) const {
    // With a window 800 wide and a picture 1600 wide the scale is 2, so a pointer at x 100 lands
    // on pixel 200.
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    return {w.x * sx, static_cast<float>(pixelHeight_) - w.y * sy};
}

// The smallest number from 1 up that no finger on the screen has, as phones number their touches.
int WindowInput::freeFingerNumber() const {
    // With 1 and 3 in use this returns 2; it ends because the map is finite.
    for (int n = 1;; ++n) {
        const bool used =
            std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; });
        if (!used) return n;
    }
}

void WindowInput::touchDown(std::int64_t device, std::int64_t finger, const Vec2& normalized) {
    const auto key = std::make_pair(device, finger);
    auto it = fingers_.find(key);
    // A repeated down for a held finger keeps its number.
    if (it == fingers_.end()) it = fingers_.emplace(key, freeFingerNumber()).first;
    fingerDown(it->second, pixelsFromNormalized(normalized));
}

void WindowInput::touchMove(std::int64_t device, std::int64_t finger, const Vec2& normalized) {
    const auto it = fingers_.find({device, finger});
    // Fingers without an entry, such as those still down after releaseAll, are ignored until their
    // next touchDown.
    if (it != fingers_.end()) fingerMove(it->second, pixelsFromNormalized(normalized));
}

void WindowInput::touchUp(std::int64_t device, std::int64_t finger, const Vec2& normalized) {
    const auto it = fingers_.find({device, finger});
    if (it == fingers_.end()) return;
    fingerUp(it->second, pixelsFromNormalized(normalized));
    fingers_.erase(it);
}

void WindowInput::mouseDown(const Vec2& windowPosition) {
    mouseHeld_ = true;
    fingerDown(0, pixelsFromWindow(windowPosition));
}

void WindowInput::mouseMove(const Vec2& windowPosition) {
    if (mouseHeld_) fingerMove(0, pixelsFromWindow(windowPosition));
}

void WindowInput::mouseUp(const Vec2& windowPosition) {
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    fingerUp(0, pixelsFromWindow(windowPosition));
}

void WindowInput::wheel(float notches) {
    pendingNotches_ += notches;
}

void WindowInput::releaseAll() {
    // Both loops walk copies, so releasing may change the held keys and touches meanwhile.
    for (const Key k : std::vector<Key>(heldKeys().begin(), heldKeys().end()))
        releaseKey(k);
    // This lifts the pinch's fingers too, so pinchFrames_ can go back to 0 below.
    for (const Touch& t : std::vector<Touch>(touches()))
        if (t.phase != TouchPhase::Ended) fingerUp(t.fingerId, t.position);
    fingers_.clear();
    mouseHeld_ = false;
    pendingNotches_ = 0;
    pinchFrames_ = 0;
}

void WindowInput::placePinch(float distance, bool down) {
    const Vec2 centre{static_cast<float>(pixelWidth_) * 0.5f, static_cast<float>(pixelHeight_) * 0.5f};
    const Vec2 a{centre.x - distance * 0.5f, centre.y};
    const Vec2 b{centre.x + distance * 0.5f, centre.y};
    if (down) {
        fingerDown(kPinchFingerA, a);
        fingerDown(kPinchFingerB, b);
    } else {
        fingerMove(kPinchFingerA, a);
        fingerMove(kPinchFingerB, b);
    }
}

// A pinch reader starts following two fingers in the first frame it sees them and measures their change
// from the next, so the fingers go down in one frame, move in the frames after (one step per frame while
// notches wait), hold for one more frame and then lift.
void WindowInput::poll() {
    if (pinchFrames_ == 0) {
        // The notches stay pending here and are spent by the next poll.
        if (pendingNotches_ == 0) return;
        pinchDistance_ = kPinchStart;
        placePinch(pinchDistance_, true);
        pinchFrames_ = 1;
        return;
    }
    if (pendingNotches_ != 0) {
        // Two notches take 200 to 240; the floor of 1 stops the fingers from crossing.
        pinchDistance_ = std::max(1.0f, pinchDistance_ + pendingNotches_ * kPinchPerNotch);
        pendingNotches_ = 0;
        placePinch(pinchDistance_, false);
        pinchFrames_ = 2;
        return;
    }
    // After a move the count is 2: the next idle poll makes it 3 and holds, the one after makes it
    // 4 and lifts. New notches during the hold continue the same pinch.
    if (++pinchFrames_ < 4) return;
    for (const int finger : {kPinchFingerA, kPinchFingerB}) {
        // Each finger lifts where it last was, so lifting adds no movement.
        Vec2 at{};
        for (const Touch& t : touches())
            if (t.fingerId == finger) at = t.position;
        fingerUp(finger, at);
    }
    pinchFrames_ = 0;
}

} // namespace Brackenfold::Engine
