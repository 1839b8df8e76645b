/*
 * Replaces or extends the plain box mesh of a hull according to its recipe. The mesh's name
 * records its state: only a name starting with Builder_Box is touched, and both results carry
 * other names, so a second call changes nothing.
 */
#include "builder/Hull_Look.h"

#include "builder/Hull_Recipe_CS.h"
#include "builder/Procedural_Mesh.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "game/mobility/MainBody_Setting_CS.h"

namespace Brackenfold::Oakrun::Builder {

void shapeHull(Context& ctx, Node& hull, const Hull_Recipe_CS& recipe) {
    auto* holder = hull.get<Engine::MeshHolder>();
    const auto* setting = hull.get<MainBody_Setting_CS>();
    if (!holder || !holder->mesh || (setting && setting->Body_Mesh)) return;
    if (holder->mesh->name.rfind("Builder_Box", 0) != 0) return; // made already, or not the builder's
    const Turret_Ring ring{recipe.Turret_Ring_Center, recipe.Turret_Ring_Radius, recipe.Turret_Ring_Height};
    if (recipe.Shape.Length > 0) {
        const std::string problem = Hull_Shape_Problem(recipe.Shape, ring);
        if (!problem.empty()) {
            // Problems read "Field: text", so the part before the colon names the field and colon
            // + 2 skips the colon and space. "Deck: must be..." is logged under Shape.Deck, while
            // Turret_Ring_Radius belongs to the recipe itself and gets no prefix.
            const std::size_t colon = problem.find(':');
            const std::string field = problem.substr(0, colon);
            const bool ringField = field.rfind("Turret_Ring", 0) == 0;
            ctx.error(hull, "Hull_Recipe_CS", ringField ? field : "Shape." + field,
                      problem.substr(colon + 2) + "; the hull keeps its box.");
            return;
        }
        holder->mesh = Make_Hull(recipe.Shape, ring);
    } else if (ring.radius > 0) {
        // The ring goes onto a copy, since Append_Mesh changes its target in place and other
        // holders may share the box mesh.
        auto mesh = std::make_shared<Engine::Mesh>(*holder->mesh);
        Append_Mesh(*mesh, *Make_Turret_Ring(ring));
        mesh->name = "Builder_Hull_Ring";
        holder->mesh = mesh;
    }
}

} // namespace Brackenfold::Oakrun::Builder
