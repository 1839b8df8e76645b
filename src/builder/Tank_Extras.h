#pragma once

// What an assembled hull gets besides its body and running gear, placed from the hull's size:
//
//   MainBody                  Camera_Points_Manager_CS (its three references set to the markers below)
//     TPV_Point               the third-person pivot: above the hull's centre, 1.5 m over its top
//     FPV_Point               the first-person pivot: a head's height over the top, a fifth of the way
//     forward Gun_Camera_Point        the gun camera: at the front edge of the top, on the centre line
//     Extra_Collider          layer 14, a trigger box 0.1 m larger on every side than the hull's colliders;
//                             Extra_Collider_CS, Extra_Collider_Collision_Control_CS (the recipe's
//                             Collision_Impact_Force)
//     Engine_Sound            a looping spatial sound of the clip "engine_loop", Sound_Control_Engine_CS with
//                             the first physical left and right wheel of the running gear as its references
//                             (by "group/wheel" names; the sprocket's first, then the road wheels', ...)
//     Exhaust                 at the back of the top, blowing up and back: grey smoke emitted over distance,
//                             Emission_Control_CS on the hull's body
//
// A tank that already has one of these components (on the hull, above it or below it) keeps its own and
// gets none of that kind from the builder.

#include <string_view>

namespace Brackenfold::Engine {
class AssetLibrary;
class Log;
class Node;
class Scene;
} // namespace Brackenfold::Engine

namespace Brackenfold::Oakrun {
class Hull_Recipe_CS;
}

namespace Brackenfold::Oakrun::Builder {

// The names of the objects the builder adds to a hull.
inline constexpr std::string_view TPV_Point_Name = "TPV_Point";
inline constexpr std::string_view FPV_Point_Name = "FPV_Point";
inline constexpr std::string_view Gun_Camera_Point_Name = "Gun_Camera_Point";
inline constexpr std::string_view Extra_Collider_Name = "Extra_Collider";
inline constexpr std::string_view Engine_Sound_Name = "Engine_Sound";
inline constexpr std::string_view Exhaust_Name = "Exhaust";
// The engine sound's clip (made by the engine when the asset folder has no file of that name).
inline constexpr std::string_view Engine_Sound_Clip = "engine_loop";

// Adds the camera points, the extra collider, the engine sound and the exhaust to `hull`, an object of
// `container` whose body, colliders and running gear are already built. `assets` gives the sound clip
// (without it the clip is made on its own, by the same name).
void Add_Tank_Extras(Engine::Scene& container, Engine::Node& hull, const Hull_Recipe_CS& recipe,
                     Engine::AssetLibrary* assets, Engine::Log& log, std::string_view file);

} // namespace Brackenfold::Oakrun::Builder
