#pragma once

// The input of a real window: the platform layer feeds it the device events it reads, in the window's own
// terms, and it keeps the game's view of them (InputSource): fingers numbered from 1 with pixel positions
// from the bottom left, the mouse as touch 0 while its left button is held, and the mouse wheel as a short
// two-finger pinch, so every touch control can be used without a touch screen.

#include "engine/input/InputSource.h"

#include <cstdint>
#include <map>

namespace Brackenfold::Engine {

class WindowInput final : public InputSource {
public:
    // The window's size in its own units (mouse coordinates) and in pixels (the picture). Call before the
    // events of a frame are fed.
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // A finger of a touch device; `device` and `finger` together name it for as long as it is down.
    // `normalized` runs from (0, 0) at the top left to (1, 1) at the bottom right, as touch devices report.
    void touchDown(std::int64_t device, std::int64_t finger, const Vec2& normalized);
    void touchMove(std::int64_t device, std::int64_t finger, const Vec2& normalized);
    void touchUp(std::int64_t device, std::int64_t finger, const Vec2& normalized);

    // The left mouse button and the pointer, in window units from the top left.
    void mouseDown(const Vec2& windowPosition);
    void mouseMove(const Vec2& windowPosition);
    void mouseUp(const Vec2& windowPosition);
    // Wheel notches: positive away from the user (zooms in: the pinch's fingers spread).
    void wheel(float notches);

    // Everything lets go: the window lost the focus, so no key or finger may stay pressed.
    void releaseAll();

    // Advances the wheel's pinch; the runtime calls it at the start of every frame.
    void poll() override;

    // The pinch's fingers: far above any real finger's number.
    static constexpr int kPinchFingerA = 1000001;
    static constexpr int kPinchFingerB = 1000002;
    // Pixels the pinch's fingers start apart, and how far one notch moves them.
    static constexpr float kPinchStart = 200;
    static constexpr float kPinchPerNotch = 20;

private:
    Vec2 pixelsFromNormalized(const Vec2& n) const;
    Vec2 pixelsFromWindow(const Vec2& w) const;
    int freeFingerNumber() const;
    void placePinch(float distance, bool down);

    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_; // device finger -> game's number
    bool mouseHeld_ = false;

    // The wheel's pinch: notches waiting to be played, and the frames it has been shown.
    float pendingNotches_ = 0;
    int pinchFrames_ = 0; // 0: no pinch; 1: went down; 2 and on: moving or holding
    float pinchDistance_ = 0;
};

} // namespace Brackenfold::Engine
