#pragma once

// The tank builder: turns a tank template (a hull with a Hull_Recipe_CS and wheel groups carrying their
// construction records) into the object tree the game's components work on.
//
// A tank template is an ordinary template file:
//
//   Tank root                 ID_Settings_CS
//     MainBody                Hull_Recipe_CS (size, collider boxes), MainBody_Setting_CS (Body_Mass,
//                             Mass_Center_Offset, SIC), Drive_Control_CS
//       <group>               one construction record: Create_RoadWheel_CS, Create_SprocketWheel_CS,
//                             Create_IdlerWheel_CS or Create_SupportWheel_CS; the object's position in
//                             the hull places the group (its rotation is set by the builder)
//
// The builder adds the hull's body, box colliders and box mesh, turns every group so that its local +X is
// up (the suspension travel), +Y to the left and +Z forward, and fills it with its arms and wheels as
// direct children, each wheel on layer 9 with a body, a sphere collider and a joint to the hull, its axle
// its local Y axis pointing outward on both sides. See Tank_Builder.cpp for the suspension. Then the hull
// gets its camera points, extra collider, engine sound and exhaust (Tank_Extras.h).

#include <filesystem>
#include <string_view>

namespace Brackenfold::Engine {
class AssetLibrary;
class ComponentRegistry;
class Log;
class Node;
class Scene;
} // namespace Brackenfold::Engine

namespace Brackenfold::Oakrun::Builder {

// Between a wheel's rim (its mesh) and the ground it rolls on (its collider): the track.
inline constexpr float Track_Thickness = 0.05f;

// The builder's component classes (the hull recipe).
void Register_Builder_Components(Engine::ComponentRegistry& registry);

// From now on, every template the library loads is assembled as it is loaded.
void Install(Engine::AssetLibrary& assets);

// Assembles every hull (an object with a Hull_Recipe_CS) in the tree below and including `root`, an object
// of `container` (a template's container). Problems are logged with `file`, the object and the field; a
// group with bad values is left empty and the rest is built. `assets` gives the sounds (see Tank_Extras.h).
// Returns the number of hulls assembled.
int Assemble_Tanks(Engine::Scene& container, Engine::Node& root, Engine::Log& log, std::string_view file,
                   Engine::AssetLibrary* assets = nullptr);

} // namespace Brackenfold::Oakrun::Builder
