/*
 * Turns key and finger events into per-frame state: held keys, press and release edges, and a
 * phase for each touch, with endFrame dropping what belonged to one frame only.
 */
#include "engine/input/InputSource.h"

#include <algorithm>

namespace Brackenfold::Engine {

void InputSource::endFrame() {
    wentDown_.clear();
    wentUp_.clear();
    axes_.clear();
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_)
        t.phase = TouchPhase::Stationary;
}

void InputSource::pressKey(Key key) {
    // A repeated press of a held key adds no second edge, because insert then reports no change.
    if (held_.insert(key).second) wentDown_.insert(key);
}

void InputSource::releaseKey(Key key) {
    if (held_.erase(key)) wentUp_.insert(key);
}

Touch* InputSource::find(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended) return &t;
    return nullptr;
}

void InputSource::fingerDown(int fingerId, const Vec2& position) {
    if (Touch* t = find(fingerId)) { // a finger cannot go down twice: treat it as a move
        t->position = position;
        return;
    }
    touches_.push_back({fingerId, position, TouchPhase::Began});
}

void InputSource::fingerMove(int fingerId, const Vec2& position) {
    if (Touch* t = find(fingerId)) {
        t->position = position;
        // A finger that went down this frame stays Began when it also moves, so its start is not
        // lost.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    }
}

void InputSource::fingerUp(int fingerId, const Vec2& position) {
    if (Touch* t = find(fingerId)) {
        t->position = position;
        t->phase = TouchPhase::Ended;
    }
}

} // namespace Brackenfold::Engine
