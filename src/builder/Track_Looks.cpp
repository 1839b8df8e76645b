/*
 * Settles what a static track's links and pins look like before any link exists. For each side, a
 * mesh the record brings wins over a built one, and an empty material list falls back to a shared
 * metal. The caller hands the result to every link and pin, so they share meshes and materials
 * instead of each building its own.
 */
#include "builder/Track_Looks.h"

#include "builder/Procedural_Mesh.h"
#include "builder/Tank_Builder.h"
#include "engine/render/Material.h"
#include "game/mobility/Create_TrackBelt_CS.h"

namespace Brackenfold::Oakrun::Builder {

std::shared_ptr<Engine::Material> Builder_Material(const std::string& name, const Engine::Color& colour,
                                                   const std::string& texture) {
    auto m = std::make_shared<Engine::Material>();
    m->name = name;
    m->color = colour;
    if (!texture.empty()) {
        // Only the name is set here; no image is read.
        m->mainTexture = std::make_shared<Engine::Texture>();
        m->mainTexture->name = texture;
    }
    return m;
}

Track_Looks Track_Links_Look(const Create_TrackBelt_CS& r, float pitch) {
    Track_Looks looks;
    // Built links take the width of the record's collider box, so a wider box also widens the
    // mesh.
    const float width = r.Collider_Info.size.x;
    for (int s = 0; s < 2; ++s) {
        const bool left = s == 0;
        const auto& own = left ? r.Track_L_Mesh : r.Track_R_Mesh;
        const auto& own2 = left ? r.Track_L_2nd_Mesh : r.Track_R_2nd_Mesh;
        looks.link[s][0] = own ? own : Make_Track_Link(pitch, width, Track_Thickness, left, false);
        // With only a first mesh in the record, both shapes are that mesh and swapping shows no
        // change; the alternate link is built only when the record has neither.
        looks.link[s][1] =
            own2 ? own2 : (own ? own : Make_Track_Link(pitch, width, Track_Thickness, left, true));
        const auto& pin = left ? r.Joint_L_Mesh : r.Joint_R_Mesh;
        looks.pin[s] = pin ? pin : Make_Track_Pin(width + 0.03f, Track_Thickness * 0.22f);
    }
    const auto metal = Builder_Material("Builder_Track_Metal", {0.42f, 0.4f, 0.37f, 1}, "wheel_parts");
    looks.materials = r.Track_Materials.empty() ? std::vector{metal} : r.Track_Materials;
    // The links swap shapes as the chain runs, never materials: the second shape keeps the first's unless the
    // record gives it its own.
    looks.secondMaterials = r.Track_2nd_Materials.empty() ? looks.materials : r.Track_2nd_Materials;
    // Must follow the links' materials, which pins inherit when the record gives them none.
    looks.pinMaterials = r.Joint_Materials.empty() ? looks.materials : r.Joint_Materials;
    return looks;
}

} // namespace Brackenfold::Oakrun::Builder
