#pragma once

// The wheels a track runs round, as the track builders see them once every running-gear group is built.

#include "builder/Gear_Parts.h"
#include "builder/Track_Path.h"

#include <string>
#include <vector>

namespace Brackenfold::Engine {
class Transform;
}

namespace Brackenfold::Oakrun::Builder {

enum class Wheel_Kind { Road, Sprocket, Idler, Support };

struct Track_Wheel {
    Node* node = nullptr;
    Node* group = nullptr; // the hull's child that carries the record
    Wheel_Kind kind = Wheel_Kind::Road;
    bool left = true;
    bool physical = false;  // a body of its own (it turns by itself)
    float radius = 0;       // where it meets the ground: its collider's radius, or its record's Wheel_Radius
    float radiusOffset = 0; // the record's Radius_Offset (sprocket, idler and support records have one)
};

// Every wheel of the hull's running-gear groups (road, sprocket, idler and support wheels, physical or
// static), groups in the hull's order, wheels in their group's.
std::vector<Track_Wheel> Survey_Wheels(Node& hull);

// The simulated wheel with a mesh whose turn drives a side's track: the sprocket, else the idler, else the
// first road wheel; null when the side has none.
const Track_Wheel* Reference_Wheel(const std::vector<Track_Wheel>& wheels, bool left);

// The radius of a wheel's mesh as the track components read it: the X extent of its bounds.
float Mesh_Radius(const Node& wheel);

// The side's wheels as circles in the plane of `frame`'s local axes `along` and `up` (0 X, 1 Y, 2 Z), each
// `inset` inside where the wheel meets the ground.
std::vector<Track_Circle> Side_Circles(const std::vector<Track_Wheel>& wheels, bool left,
                                       const Engine::Transform& frame, int along, int up, float inset,
                                       std::vector<const Track_Wheel*>* which = nullptr);

} // namespace Brackenfold::Oakrun::Builder
