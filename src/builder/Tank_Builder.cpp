/*
 * Turns each object carrying a Hull_Recipe_CS into a complete tank, either on a direct call or,
 * after Install, whenever the asset library finishes a template. For each hull, the body and
 * colliders come first, because they fill the Context with the hull body and solver iterations
 * that the wheel builders use for their joints and bodies. The hull's children are then built by
 * the kind of record they carry, followed by the passes over the whole hull, the weapons and the
 * extras. The recipe is destroyed last, since those steps read it.
 */
#include "builder/Tank_Builder.h"

#include "builder/Armour_Recipe_CS.h"
#include "builder/Gear_Builders.h"
#include "builder/Hull_Look.h"
#include "builder/Hull_Recipe_CS.h"
#include "builder/Procedural_Mesh.h"
#include "builder/Tank_Extras.h"
#include "builder/Turret_Builders.h"
#include "builder/Turret_Recipe_CS.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"
#include "game/mobility/Create_SteeredWheel_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"
#include "game/mobility/Create_SwingBall_CS.h"
#include "game/mobility/Drive_Control_CS.h"
#include "game/mobility/MainBody_Setting_CS.h"

#include <cmath>
#include <string>
#include <vector>

// The hull: its body, box colliders and look; then each of its children that carries a construction record
// is built by the builder of its kind (Gear_Builders.h); then the extras (Tank_Extras.h).

namespace Brackenfold::Oakrun::Builder {

namespace {

// ---- the hull ---------------------------------------------------------------------------------------------

template <class T> T& getOrAdd(Node& n) {
    // A component that came with the template keeps its values; only a missing one is added, with
    // its defaults.
    if (T* t = n.get<T>()) return *t;
    return *n.add<T>();
}

void buildHull(Context& ctx, Node& hull, Hull_Recipe_CS& recipe) {
    auto& setting = getOrAdd<MainBody_Setting_CS>(hull);
    getOrAdd<Drive_Control_CS>(hull);
    // The test is negated so that NaN fails it as well as zero, negative and infinite masses. The
    // replacement is written back to the component, so later readers see 2000 too.
    if (!(std::isfinite(setting.Body_Mass) && setting.Body_Mass > 0)) {
        ctx.error(hull, "MainBody_Setting_CS", "Body_Mass",
                  "must be above 0, not " + number(setting.Body_Mass) + "; the hull weighs 2000.");
        setting.Body_Mass = 2000;
    }
    if (setting.SIC < 1) {
        ctx.error(hull, "MainBody_Setting_CS", "SIC",
                  "must be at least 1, not " + std::to_string(setting.SIC) +
                      "; the hull solves with 14 iterations.");
        setting.SIC = 14;
    }
    // Taken after the correction above, so a SIC of 0 reaches the wheel bodies as 14.
    ctx.iterations = setting.SIC;

    hull.setLayer(Layer_Settings_CS::Body_Layer);
    auto& body = getOrAdd<Engine::Body>(hull);
    body.setMass(setting.Body_Mass);
    body.setSolverIterations(setting.SIC);
    ctx.hullBody = &body;

    std::vector<Box_Info> boxes = recipe.Collider_Boxes;
    // Without listed boxes, the recipe's Center and Size give a single box, which must still pass
    // the size check below.
    if (boxes.empty()) boxes.push_back({recipe.Center, recipe.Size});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box_Info& b = boxes[i];
        // A NaN side fails this as well. Only the bad box is dropped, and the index in the message
        // is its place in the list.
        if (!(b.size.x > 0 && b.size.y > 0 && b.size.z > 0)) {
            ctx.error(hull, "Hull_Recipe_CS", "Collider_Boxes[" + std::to_string(i) + "].size",
                      "every side must be above 0; this box is left out.");
            continue;
        }
        auto* box = hull.add<Engine::BoxShape>();
        box->setSize(b.size);
        box->setCentre(b.center);
        applyMaterial(*box, recipe.Collider_Material);
    }
    // A mesh already on the hull is kept; otherwise Body_Mesh is preferred to a plain box made
    // from Size and Center.
    if (!hull.get<Engine::MeshHolder>()) {
        Vec3 size = recipe.Size;
        if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
            ctx.error(hull, "Hull_Recipe_CS", "Size",
                      "every side must be above 0; the hull has no box mesh.");
        } else {
            addLook(hull, setting.Body_Mesh ? setting.Body_Mesh : Make_Box(size, recipe.Center), nullptr,
                    setting.Materials);
        }
    }
    shapeHull(ctx, hull, recipe); // the box becomes the recipe's shaped hull, with its turret ring
}

// The first matching record wins, so a child carrying two is built for the earlier one in this
// chain only, and a child with none is left as it is. The rotation is set before the wheels are
// made, as their positions are given in the turned axes. Steered wheels are the exception: their
// group's rotation is not touched here.
void buildGroup(Context& ctx, Node& group) {
    if (auto* r = group.get<Create_RoadWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildRoadWheels(ctx, group, *r);
    } else if (auto* s = group.get<Create_SprocketWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildSprocketWheels(ctx, group, *s);
    } else if (auto* i = group.get<Create_IdlerWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildIdlerWheels(ctx, group, *i);
    } else if (auto* u = group.get<Create_SupportWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildSupportWheels(ctx, group, *u);
    } else if (auto* b = group.get<Create_RoadWheel_Type89_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildBogieWheels(ctx, group, *b);
    } else if (auto* w = group.get<Create_SteeredWheel_CS>()) {
        buildSteeredWheels(ctx, group, *w);
    } else if (auto* sb = group.get<Create_SwingBall_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildSwingBalls(ctx, group, *sb);
    }
}

} // namespace

void Register_Builder_Components(Engine::ComponentRegistry& registry) {
    registry.add<Hull_Recipe_CS>();
    registry.add<Turret_Recipe_CS>();
    registry.add<Armour_Recipe_CS>();
}

void Install(Engine::AssetLibrary& assets) {
    // The finisher holds the library by reference, so the library must stay in place for as long
    // as it can load templates. A template without a root is passed over.
    assets.setTemplateFinisher([&assets](Engine::Template& tmpl, const std::filesystem::path& file) {
        if (Node* root = tmpl.root())
            Assemble_Tanks(tmpl.container(), *root, assets.log(), file.string(), &assets);
    });
}

int Assemble_Tanks(Engine::Scene& container, Node& root, Engine::Log& log, std::string_view file,
                   Engine::AssetLibrary* assets) {
    // Hulls are gathered before any is built, because building adds nodes to the tree that visit
    // is walking.
    std::vector<Node*> hulls;
    root.visit([&](Node& n) {
        if (n.get<Hull_Recipe_CS>()) hulls.push_back(&n);
    });
    for (Node* hull : hulls) {
        // A fresh Context for each hull keeps one tank's body and iterations from reaching the
        // wheels of the next.
        Context ctx{container, log, std::string(file)};
        auto* recipe = hull->get<Hull_Recipe_CS>();
        buildHull(ctx, *hull, *recipe);
        // The groups are the hull's children that carry a record (collected first: building adds objects).
        std::vector<Node*> groups;
        for (const Engine::Transform* child : hull->transform().children())
            groups.push_back(&child->node());
        for (Node* group : groups)
            buildGroup(ctx, *group);
        addWheelCorrectors(ctx, *hull);
        addStaticWheels(ctx, *hull);
        layTrackBelts(ctx, *hull);
        makeScrollTracks(ctx, *hull);
        buildWeapons(ctx, *hull, *recipe, assets); // turrets, aiming and damage parts (Turret_Builders.h)
        // Has to follow the groups and weapons: it measures the hull's box colliders, picks
        // reference wheels for the engine sound and looks for Turret/Cannon_Base to carry the gun
        // camera.
        Add_Tank_Extras(container, *hull, *recipe, assets, log, file);
        // The recipe reference is dead after this, so any new step that reads it belongs above.
        container.destroyNow(*recipe); // assembled: a second pass finds nothing to do
    }
    // Counts the hulls found, including those with errors logged for some of their parts.
    return static_cast<int>(hulls.size());
}

} // namespace Brackenfold::Oakrun::Builder
