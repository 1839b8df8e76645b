#pragma once

#include <set>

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

// The input devices as one frame sees them. The runtime calls `poll` at the start of a frame (a backend
// reads its device events there) and `endFrame` at its end (the "went down this frame" edges are cleared).
// Events fed between frames, by a backend, a script or a test, count for the next frame. The base class
// is the headless source: nothing is pressed unless something feeds it.
class InputSource {
public:
    virtual ~InputSource() = default;

    virtual void poll() {}
    void endFrame() {
        wentDown_.clear();
        wentUp_.clear();
    }

    bool keyHeld(Key key) const { return held_.count(key) != 0; }
    bool keyWentDown(Key key) const { return wentDown_.count(key) != 0; }
    bool keyWentUp(Key key) const { return wentUp_.count(key) != 0; }

    void pressKey(Key key) {
        if (held_.insert(key).second) wentDown_.insert(key);
    }
    void releaseKey(Key key) {
        if (held_.erase(key)) wentUp_.insert(key);
    }

private:
    std::set<Key> held_, wentDown_, wentUp_;
};

} // namespace Brackenfold::Engine
