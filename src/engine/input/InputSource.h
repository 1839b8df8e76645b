#pragma once

#include "engine/core/Vec.h"

#include <set>
#include <string>
#include <vector>

namespace Brackenfold::Engine {

// Keys by the codes the game uses: printable keys by their lower-case character, the escape key 27.
enum class Key : int {
    Escape = 27,
    Space = ' ',
    A = 'a',
    D = 'd',
    S = 's',
    W = 'w',
    Left = 1000,
    Right,
    Up,
    Down,
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger as this frame sees it. Real fingers count from 1; the mouse, while its button is held, is 0.
// Positions are pixels with the origin at the bottom left and y pointing up.
struct Touch {
    int fingerId = 0;
    Vec2 position{};
    TouchPhase phase = TouchPhase::Began;
};

// A value given to an on-screen control by its object's name (a joystick's horizontal and vertical values),
// by a script or a test. The user interface hands it to the control at the start of the frame, before the
// fingers are routed.
struct NamedAxis {
    std::string name;
    Vec2 value{};
};

// The input devices as one frame sees them. The runtime calls `poll` at the start of a frame (a backend
// reads its device events there) and `endFrame` at its end (the "went down this frame" edges are cleared,
// lifted fingers leave). Events fed between frames, by a backend, a script or a test, count for the next
// frame. The base class is the headless source: nothing is pressed unless something feeds it.
class InputSource {
public:
    virtual ~InputSource() = default;

    virtual void poll() {}
    void endFrame();

    bool keyHeld(Key key) const { return held_.count(key) != 0; }
    bool keyWentDown(Key key) const { return wentDown_.count(key) != 0; }
    bool keyWentUp(Key key) const { return wentUp_.count(key) != 0; }
    const std::set<Key>& heldKeys() const { return held_; }
    // Every finger on the screen this frame, and those lifted in it (phase Ended), in the order they went
    // down.
    const std::vector<Touch>& touches() const { return touches_; }

    void pressKey(Key key);
    void releaseKey(Key key);
    void fingerDown(int fingerId, const Vec2& position);
    void fingerMove(int fingerId, const Vec2& position);
    void fingerUp(int fingerId, const Vec2& position);
    void setAxis(std::string name, const Vec2& value) { axes_.push_back({std::move(name), value}); }
    // The named values set for this frame, in the order they were set.
    const std::vector<NamedAxis>& axesSet() const { return axes_; }

    // The mouse cursor as the game wants it; a window backend applies it.
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool on) { cursorVisible_ = on; }
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool on) { cursorLocked_ = on; }

private:
    Touch* find(int fingerId);

    std::set<Key> held_, wentDown_, wentUp_;
    std::vector<Touch> touches_;
    std::vector<NamedAxis> axes_;
    bool cursorVisible_ = true;
    bool cursorLocked_ = false;
};

} // namespace Brackenfold::Engine
