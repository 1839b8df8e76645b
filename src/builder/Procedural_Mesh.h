#pragma once

// The shapes assembled tanks are drawn with when their records bring no meshes of their own: the hull, the
// wheels, the track links and their pins. Every shape is made of closed shells whose triangles are wound so
// that cross(b - a, c - a) points outward (the renderer's front faces), with a normal per vertex.
//
// Texture coordinates. The hull is projected onto the plane each face is most nearly parallel to, one unit
// of texture per `Hull_Shape::Texture_Size` metres, so a tiling camouflage runs on across the faces. Wheels
// and links pick flat colours from the four vertical bands of the "wheel_parts" texture (see
// ProceduralTextures.h): u in [0, 0.25) rubber, [0.25, 0.5) paint, [0.5, 0.75) bare metal and [0.75, 1)
// dark recesses; the material's colour tints them all, so one material paints a tank's wheels.

#include "engine/core/Vec.h"
#include "engine/data/Mesh.h"
#include "engine/scene/Field.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Builder {

// A box of the given full size centred on `center`, with flat normals.
std::shared_ptr<Engine::Mesh> Make_Box(const Engine::Vec3& size, const Engine::Vec3& center = {});

// A closed cylinder around the local Y axis (a wheel: it lies in the X–Z plane), `width` long along Y.
std::shared_ptr<Engine::Mesh> Make_Cylinder(float radius, float width, int segments = 20);

// ---- the hull ---------------------------------------------------------------------------------------------

// The shape of a hull in its own axes (X right, Y up, Z forward), seen from the side: a belly at `Bottom`, a
// deck at `Deck`, the nose `Length` / 2 ahead of the centre at `Nose_Height` with a sloped upper plate (the
// glacis) reaching the deck `Glacis_Run` behind the nose and a lower plate reaching the belly
// `Lower_Front_Run` behind it, and the same at the tail. Between the tracks the lower hull is `Lower_Width`
// wide; from `Fender` up the hull spreads over the tracks, `Upper_Width` wide at the fender line and
// `Deck_Width` at the deck (sloped side plates), with flat fender plates `Fender_Length` long over the
// tracks. A `Length` of 0 means no shape: the hull is the recipe's box.
struct Hull_Shape {
    float Length = 0;
    float Lower_Width = 1.9f;
    float Upper_Width = 3.0f;
    float Deck_Width = 2.8f;
    float Bottom = -0.4f;
    float Fender = 0.35f;
    float Deck = 0.7f;
    float Nose_Height = 0.2f;
    float Glacis_Run = 1.2f;
    float Lower_Front_Run = 0.5f;
    float Tail_Height = 0.3f;
    float Rear_Upper_Run = 0.4f;
    float Rear_Lower_Run = 0.5f;
    float Fender_Length = 0;   // 0: no fender plates beyond the upper hull
    float Texture_Size = 2.0f; // metres of hull per repeat of the texture

    static void describe(Engine::RecordBuilder<Hull_Shape>& r);
};

// The turret ring: a low cylinder standing on the deck (`center` is the middle of its foot).
struct Turret_Ring {
    Engine::Vec3 center{};
    float radius = 0; // 0: none
    float height = 0.1f;
};

// The hull's mesh. Problems with the shape (a deck below the belly, plates that cross) are for the caller to
// check first (`Hull_Shape_Problem`); this makes whatever the numbers describe.
std::shared_ptr<Engine::Mesh> Make_Hull(const Hull_Shape& shape, const Turret_Ring& ring);

// The turret ring alone; its texture coordinates as the hull's, `tile` repeats per metre.
std::shared_ptr<Engine::Mesh> Make_Turret_Ring(const Turret_Ring& ring, float tile = 0.5f);

// Adds `from`'s triangles to `to` (both with a normal and texture coordinates per vertex).
void Append_Mesh(Engine::Mesh& to, const Engine::Mesh& from);

// Empty when the shape can be made, else which field is wrong and why ("Deck: must be above Fender ...").
std::string Hull_Shape_Problem(const Hull_Shape& shape, const Turret_Ring& ring);

// ---- wheels -----------------------------------------------------------------------------------------------

enum class Wheel_Style {
    Road,     // a pair of rubber-tyred steel discs with a gap for the track's guide horns, hub cap and bolts
    Support,  // a small road wheel: tyres, discs and a hub, fewer details
    Idler,    // a pair of bare steel rims on spokes
    Sprocket, // a pair of toothed rings on a hub
};

// A wheel lying in its local X–Z plane, its axle along local Y with the outer face (hub cap, bolts) at +Y;
// `radius` is the rim's outer radius (the extent of the mesh along X), `width` the whole width along Y.
// A sprocket's teeth reach up to `radius`; its rim (where the links sit) is 7 % lower.
std::shared_ptr<Engine::Mesh> Make_Wheel(Wheel_Style style, float radius, float width);

// ---- track links ------------------------------------------------------------------------------------------

// A link of a static track in the piece's own axes: X across the track (+X to the tank's right), Y inward
// (towards the wheels), Z along the track (towards the front neighbour). A plate `pitch` long between its
// joints (a small gap shows where one link ends), `width` wide and `thickness` thick centred on the origin,
// with a grouser across its outer face, hinge knuckles at both joints and, on the first shape, a guide horn
// on its inner face between the wheels. `left`: the link of the left track (its end connector on the
// outer, left edge). `second`: the alternating second shape (no guide horn, the grouser moved back).
std::shared_ptr<Engine::Mesh> Make_Track_Link(float pitch, float width, float thickness, bool left,
                                              bool second);

// The connector pin between two links: a rod across the track (along X), `width` long.
std::shared_ptr<Engine::Mesh> Make_Track_Pin(float width, float radius);

// ---- scroll tracks ----------------------------------------------------------------------------------------

// A point of a scroll track's loop, in the side plane of the track object (Y up, Z along the tank).
struct Scroll_Station {
    Engine::Vec2 point;  // the middle of the belt: (along the tank, up)
    Engine::Vec2 normal; // outward from the loop, of length 1
    float along = 0;     // distance along the middle from the first station
};

struct Scroll_Belt {
    float centreX = 0; // the middle of the belt across the tank
    float width = 0.36f;
    float height = 0.07f;
    float repeat =
        0.8f; // metres of belt per repeat of the texture (the loop's length must be a whole number)
    std::vector<float> guideX; // guide teeth rows, across from the middle; none: no teeth
    float guideHeight = 0.07f;
    float guideFoot = 0.13f; // a tooth's length along the belt where it stands on it
    float guideTip = 0.08f;  // and at its tip
    float guideWidth = 0.04f;
    float guideSpacing = 0.4f;
};

// A scroll track's belt through the stations (closed: the last joins the first, `length` from the first), a
// band `width` wide and `height` thick round the middle, with its outer and inner faces textured along the
// loop (u = distance / repeat, v across from 0 to 1) and guide teeth on the inner face. `stationGroup` gives
// each station's vertex group (-1: none); `vertexGroup` receives every vertex's (a tooth takes its
// stations' group where both have the same one, else there is no tooth).
std::shared_ptr<Engine::Mesh> Make_Scroll_Track(const std::vector<Scroll_Station>& stations, float length,
                                                const Scroll_Belt& belt, const std::vector<int>& stationGroup,
                                                std::vector<int>& vertexGroup);

} // namespace Brackenfold::Oakrun::Builder
