#pragma once

// The path a track takes round the wheels of one side, in the side plane: a point is (along the tank, up),
// both in metres. The track runs counter-clockwise seen with the front to the right: forward along the
// bottom run, up round the front wheel, back along the top run and down round the rear wheel.

#include "engine/core/Vec.h"

#include <vector>

namespace Brackenfold::Oakrun::Builder {

// A wheel seen from the side: the circle the track's middle runs on.
struct Track_Circle {
    Engine::Vec2 centre; // (along the tank, up)
    float radius = 0;
    bool support = false; // a roller under the top run: the track sags between two of them
};

// The belt round a set of circles: where it turns round each circle it touches, in running order, starting
// with the circle whose bottom is lowest (the rearmost of equals) at its bottom point. Circles the belt does
// not touch are left out; a circle the belt only grazes on a straight run (a middle road wheel) is a turn of
// no angle.
struct Track_Outline {
    struct Turn {
        int circle = 0;   // index into the circles given
        float from = 0;   // angle (radians, counter-clockwise from "forward") where the belt arrives
        float sweep = 0;  // how far it turns round the circle, 0 to 2 pi
        Engine::Vec2 in;  // where it arrives
        Engine::Vec2 out; // where it leaves for the next turn
    };
    std::vector<Turn> turns;

    bool empty() const { return turns.size() < 2; }
};

// Empty (fewer than two turns) when the circles are fewer than two, or one holds another.
Track_Outline Outline_Around(const std::vector<Track_Circle>& circles);

// The outline as a fine closed polyline: arcs in steps of at most `arcStep` radians, straight runs as they
// are, and the top runs between two support rollers sagging by `sagPerMetre` × their length in the middle.
struct Track_Polyline {
    std::vector<Engine::Vec2> points; // the last one joins the first
    std::vector<float> along;         // the distance along the polyline to each point
    float length = 0;
};
Track_Polyline Sample_Outline(const Track_Outline& outline, const std::vector<Track_Circle>& circles,
                              float arcStep, float sagPerMetre);

// A closed chain of `count` straight links of one length laid on the polyline from its first point: every
// joint lies on the polyline, and the length is found so that the last link ends exactly on the first joint.
struct Track_Chain {
    std::vector<Engine::Vec2> joints; // count joints; link k runs from joint k to joint k + 1 (wrapping)
    float pitch = 0;
};
Track_Chain Close_Chain(const Track_Polyline& path, int count);

} // namespace Brackenfold::Oakrun::Builder
