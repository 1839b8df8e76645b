/*
 * Turns the turret and armour recipes of a hull into working nodes: turret pieces with their
 * colliders, drives and guns, then the hull's aiming, damage and plate parts. buildWeapons orders
 * the recipes, checks each one and builds those that pass; the resulting Built_Turret list goes to
 * addHullParts, which fills the damage centre from it. A turret's position in that list is the
 * Turret_Index stamped on its pieces, so the two must stay in step. The recipes are read by
 * pointer until the hull parts are finished, and only then destroyed. The wheels and tracks must
 * already exist, because the track hit boxes are measured from them.
 */
#include "builder/Armour_Recipe_CS.h"
#include "builder/Hull_Recipe_CS.h"
#include "builder/Turret_Builders.h"
#include "builder/Turret_Looks.h"
#include "builder/Turret_Recipe_CS.h"
#include "engine/core/Curve.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/damage/Damage_Control_01_MainBody_CS.h"
#include "game/damage/Damage_Control_02_Turret_CS.h"
#include "game/damage/Damage_Control_04_Track_Collider_CS.h"
#include "game/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/input/Aiming_Control_Input_01_Touch_CS.h"
#include "game/input/Cannon_Fire_Input_01_Touch_CS.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"
#include "game/tracks/Track_Scroll_CS.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Aiming_Control_Input_00_Base_CS.h"
#include "game/weapons/Barrel_Base_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Cannon_Base_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"
#include "game/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "game/weapons/Cannon_Vertical_CS.h"
#include "game/weapons/Recoil_Brake_CS.h"
#include "game/weapons/Turret_Base_CS.h"
#include "game/weapons/Turret_Finishing_CS.h"
#include "game/weapons/Turret_Horizontal_CS.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Builder {

namespace {

// What addHullParts needs to know of a finished turret. The recipe pointer is borrowed from the
// container's component and is good only until buildWeapons destroys the recipes.
struct Built_Turret {
    Node* container = nullptr;
    Node* base = nullptr;
    const Turret_Recipe_CS* recipe = nullptr;
};

// Looked up once per hull and copied into every muzzle's generator. The references stay unset when
// there is no asset library.
struct Shells {
    Engine::TemplateRef ap, he;
    Engine::TemplateRef muzzleFlash; // the flash, smoke and report of a shot
};

// The hull's extent in its own axes, from its solid box colliders.
struct Extent {
    // Starts inside out, so the first add() replaces both corners whatever its values are.
    Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
    // True until something has been added, since min is then above max. Callers test it before
    // using the corners, which would otherwise give sizes around -2e30.
    bool empty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    void add(const Vec3& lo, const Vec3& hi) {
        min = Engine::min(min, lo);
        max = Engine::max(max, hi);
    }
};

// Makes a piece on the hull's own layer, at `at` in the parent's axes. The look, collider and
// components are left to the caller.
Node& solidPiece(Context& ctx, Node& parent, const char* name, const Vec3& at) {
    Node& n = ctx.scene.createNode(name, &parent);
    n.setLayer(Layer_Settings_CS::Body_Layer);
    n.transform().setLocalPosition(at);
    return n;
}

void addBox(Node& n, const Vec3& size, const Vec3& centre) {
    auto* box = n.add<Engine::BoxShape>();
    box->setSize(size);
    box->setCentre(centre);
}

// An armour plate: a box collider on its own child object, seen by shells only. A plate stands clear of the
// part it covers and is thicker than a shell is long, so that a shell stopped on its face (see Bullet's
// continuous sweep in ARCHITECTURE.md) touches the plate alone.
constexpr float kPlateThickness = 0.16f;
constexpr float kPlateGap = 0.02f;
void addPlate(Context& ctx, Node& parent, const char* name, const Vec3& centre, const Vec3& size,
              float multiplier) {
    // A multiplier of 0 means "no plate", so no node is made at all, rather than one that cancels
    // the damage.
    if (multiplier <= 0) return;
    Node& plate = ctx.scene.createNode(name, &parent);
    plate.setLayer(Layer_Settings_CS::Armor_Collider_Layer);
    plate.transform().setLocalPosition(centre);
    addBox(plate, size, {});
    plate.add<Damage_Control_09_Armor_Collider_CS>()->Damage_Multiplier = multiplier;
}

// Returns a reference, so the fallback is a static empty list that outlives the call. The recipe's
// own materials win, then the hull's, then none.
const std::vector<std::shared_ptr<Engine::Material>>& looksOf(const Node& hull, const Turret_Recipe_CS& r) {
    static const std::vector<std::shared_ptr<Engine::Material>> none;
    if (!r.Materials.empty()) return r.Materials;
    const auto* setting = hull.get<MainBody_Setting_CS>();
    return setting ? setting->Materials : none;
}

// Rejects shapes that Make_Turret_Shell could not close properly, and carriers that are not
// turrets. It reports the first problem found against the recipe's field and returns false; the
// caller then leaves that turret out and goes on with the others.
bool checkRecipe(Context& ctx, Node& n, const Turret_Recipe_CS& r) {
    const Turret_Shape& s = r.Shape;
    // The two chamfers are cut from the same side edge, so they must leave some of it over. The
    // defaults take 0.45 + 0.25 = 0.70 out of 2.4.
    if (s.Front_Chamfer + s.Rear_Chamfer >= s.Length) {
        ctx.error(n, "Turret_Recipe_CS", "Shape.Front_Chamfer",
                  "with Rear_Chamfer it must be less than the Length " + number(s.Length) + ", not " +
                      number(s.Front_Chamfer + s.Rear_Chamfer) + "; the turret is not built.");
        return false;
    }
    // The inset comes off both sides, so the roof is 2 * Top_Inset smaller than the foot each way.
    // With the defaults 0.30 is lost and a 1.6 by 2.1 roof remains.
    if (2 * s.Top_Inset >= std::min(s.Width, s.Length)) {
        ctx.error(n, "Turret_Recipe_CS", "Shape.Top_Inset",
                  "must be less than half the Width and the Length, not " + number(s.Top_Inset) +
                      "; the turret is not built.");
        return false;
    }
    // This works whatever the build order, because a carrier keeps its recipe component until all
    // the turrets have been dealt with.
    if (r.Carrier && !r.Carrier->get<Turret_Recipe_CS>()) {
        std::string text = "'";
        text += r.Carrier->path();
        text += "' is not a turret; the turret is not built.";
        ctx.error(n, "Turret_Recipe_CS", "Carrier", text);
        return false;
    }
    return true;
}

// Builds one turret under `container`. The base, cannon and barrels are made as siblings, each
// placed in the container's axes, so the barrels repeat the cannon's pivot instead of inheriting
// it. `index` must be the place the result will take in the caller's list.
Built_Turret buildTurret(Context& ctx, Node& hull, const Hull_Recipe_CS& hullRecipe, Node& container,
                         const Turret_Recipe_CS& r, int index, const Shells& shells) {
    const auto& materials = looksOf(hull, r);
    const Turret_Shape& s = r.Shape;
    const bool child = static_cast<bool>(r.Carrier);
    // A child turret, or one with the ring switched off, keeps the position its object was given.
    // The rotation is reset in every case.
    if (!child && r.On_Turret_Ring)
        container.transform().setLocalPosition(hullRecipe.Turret_Ring_Center +
                                               Vec3{0, hullRecipe.Turret_Ring_Height, 0});
    container.transform().setLocalRotation(Quat::identity());
    auto* finishing = container.add<Turret_Finishing_CS>();
    finishing->Multiple_barrels_Flag = r.Barrel_Num > 1;
    finishing->Child_Flag = child;
    finishing->Parent_Transform = r.Carrier;

    // The turret base: the shell, traversing.
    Node& base = solidPiece(ctx, container, "Turret_Base", {});
    auto shell = Make_Turret_Shell(s);
    addLook(base, shell, nullptr, materials);
    // The box takes the shell's size at half height, midway between foot and roof: by default 1.9
    // at the foot and 1.6 at the roof give 1.75.
    addBox(base, {s.Width - s.Top_Inset, s.Height, s.Length - s.Top_Inset}, {0, s.Height * 0.5f, s.Center_Z});
    auto* baseRecipe = base.add<Turret_Base_CS>();
    baseRecipe->Part_Mesh = shell;
    baseRecipe->Turret_Index = index;
    auto* traverse = base.add<Turret_Horizontal_CS>();
    traverse->speed = r.Traverse_Speed;
    base.add<Damage_Control_02_Turret_CS>()->Turret_Index = index;
    // The plate covers only the flat front between the chamfers. With the default shape the
    // shell's front is at z = -0.2 + 1.2 = 1.0, so the plate is centred at 1.10 and runs from 1.02
    // to 1.18, with a width of 1.9 - 0.9 = 1.0.
    addPlate(ctx, base, "Armor_Turret_Front",
             {0, s.Height * 0.5f, s.Center_Z + s.Length * 0.5f + kPlateGap + kPlateThickness * 0.5f},
             {s.Width - 2 * s.Front_Chamfer, s.Height * 0.9f, kPlateThickness}, r.Front_Armour_Multiplier);

    // The cannon base: the mantlet on its trunnions, elevating.
    Node& cannon = solidPiece(ctx, container, "Cannon_Base", r.Cannon_Pivot);
    // A zero on any axis means a cannon without a mantlet: it gets no mesh and no collider, but
    // still pivots, fires and takes part in damage.
    if (r.Mantlet_Size.x > 0 && r.Mantlet_Size.y > 0 && r.Mantlet_Size.z > 0) {
        auto mantlet = Make_Mantlet(r.Mantlet_Size);
        addLook(cannon, mantlet, nullptr, materials);
        // The box is moved forward by a quarter of the depth because Make_Mantlet shifts its block
        // by the same amount; change both together.
        addBox(cannon, r.Mantlet_Size, {0, 0, r.Mantlet_Size.z * 0.25f});
        cannon.add<Cannon_Base_CS>()->Part_Mesh = mantlet;
    } else {
        cannon.add<Cannon_Base_CS>();
    }
    // Both branches above add the component, so this lookup finds one with or without a mantlet.
    cannon.get<Cannon_Base_CS>()->Turret_Index = index;
    auto* elevation = cannon.add<Cannon_Vertical_CS>();
    elevation->maxElevation = r.Max_Elevation;
    elevation->maxDepression = r.Max_Depression;
    elevation->speed = r.Elevation_Speed;
    auto* trigger = cannon.add<Cannon_Fire_CS>();
    trigger->Reload_Time = r.Reload_Time;
    trigger->Recoil_Force = r.Recoil_Force;
    // The player's fire control fires the main guns; a child turret's gun (a cupola) keeps the plain input,
    // which never fires, until an AI takes the tank over.
    if (child)
        cannon.add<Cannon_Fire_Input_00_Base_CS>();
    else
        cannon.add<Cannon_Fire_Input_01_Touch_CS>();
    cannon.add<Damage_Control_02_Turret_CS>()->Turret_Index = index;

    // The barrels, side by side across the mantlet; a twin cannon's fire in turn.
    auto barrelLook = Make_Barrel(r.Barrel_Length, r.Calibre, r.Muzzle_Type);
    const float tube = r.Calibre * 2.6f;
    for (int b = 0; b < r.Barrel_Num; ++b) {
        // Spreads the barrels evenly about the pivot: with a spacing of 0.5, two sit at -0.25 and
        // 0.25, three at -0.5, 0 and 0.5.
        const float x =
            (static_cast<float>(b) - 0.5f * static_cast<float>(r.Barrel_Num - 1)) * r.Barrel_Spacing;
        // A single barrel is type 0; several alternate between 1 and 2, so four barrels get 1, 2,
        // 1, 2. The brake and the generator of a barrel must carry the same type as the barrel
        // itself.
        const int type = r.Barrel_Num > 1 ? b % 2 + 1 : 0;
        Node& barrel = solidPiece(ctx, container, "Barrel_Base", r.Cannon_Pivot + Vec3{x, 0, 0});
        addLook(barrel, barrelLook, nullptr, materials);
        // Covers the barrel from 0.27 to 0.97 of its length, leaving the part nearest the pivot
        // without a collider. At 3.5 long that is about 0.95 to 3.40.
        addBox(barrel, {tube, tube, r.Barrel_Length * 0.7f}, {0, 0, r.Barrel_Length * 0.62f});
        auto* barrelRecipe = barrel.add<Barrel_Base_CS>();
        barrelRecipe->Part_Mesh = barrelLook;
        barrelRecipe->Barrel_Type = type;
        barrelRecipe->Turret_Index = index;
        auto* brake = barrel.add<Recoil_Brake_CS>();
        brake->Recoil_Length = r.Recoil_Length;
        brake->Barrel_Type = type;
        // Back to full travel in the first fifth of the cycle, then a slow creep forward.
        brake->Motion_Curve =
            Engine::Curve({{0, 0, 11, 11}, {0.2f, 1, 0.01895372f, 0.01895372f}, {1, 0, -0.02f, -0.02f}});
        barrel.add<Damage_Control_02_Turret_CS>()->Turret_Index = index;

        Node& muzzle = ctx.scene.createNode("Muzzle", &barrel);
        // Make_Barrel ends its mesh at this same distance along +Z. As a child of the barrel, the
        // muzzle moves with it.
        muzzle.transform().setLocalPosition({0, 0, r.Barrel_Length});
        auto* gun = muzzle.add<Bullet_Generator_CS>();
        gun->AP_Bullet_Prefab = shells.ap;
        gun->HE_Bullet_Prefab = shells.he;
        gun->MuzzleFire_Object = shells.muzzleFlash;
        gun->Attack_Point = r.Attack_Point;
        gun->Attack_Point_HE = r.Attack_Point_HE;
        gun->Initial_Velocity = r.Muzzle_Velocity;
        gun->Initial_Velocity_HE = r.Muzzle_Velocity_HE;
        gun->Barrel_Type = type;
    }
    return {&container, &base, &r};
}

// A hit box on the outer face of each side's track (in the hull's axes) that a shell breaks the track
// through.
void addTrackColliders(Context& ctx, Node& hull) {
    Static_Track_Parent_CS* staticTrack = nullptr;
    bool scroll = false;
    // Only the hull's direct children are searched, and either kind of track is enough. A hull
    // with neither gets no Track_Colliders node.
    for (const Engine::Transform* child : hull.transform().children()) {
        if (auto* p = child->node().get<Static_Track_Parent_CS>()) staticTrack = p;
        if (child->node().get<Track_Scroll_CS>()) scroll = true;
    }
    if (!staticTrack && !scroll) return;
    Extent sides[2]; // 0 left, 1 right
    hull.visit([&](Node& n) {
        // A wheel is recognised here by having both a sphere collider and a body, so static wheels
        // do not widen the box.
        const auto* sphere = n.get<Engine::SphereShape>();
        if (&n == &hull || !sphere || !n.get<Engine::Body>()) return;
        const Vec3 p = hull.transform().inverseTransformPoint(n.transform().position());
        const float r = sphere->radius() + 0.05f;
        // Each wheel adds a block 0.3 wide and 0.05 larger than its radius in height and length. A
        // wheel centred on x = 0 would count as right.
        sides[p.x < 0 ? 0 : 1].add(p - Vec3{0.15f, r, r}, p + Vec3{0.15f, r, r});
    });
    Node& holder = ctx.scene.createNode("Track_Colliders", &hull);
    for (int s = 0; s < 2; ++s) {
        if (sides[s].empty()) continue;
        const bool left = s == 0;
        Node& n = ctx.scene.createNode(left ? "Track_Collider_L" : "Track_Collider_R", &holder);
        n.setLayer(Layer_Settings_CS::Armor_Collider_Layer);
        // A plate on the track's outer face: a shell from the side strikes it before the wheels' hull.
        const float outer = left ? sides[s].min.x - kPlateGap : sides[s].max.x + kPlateGap;
        Vec3 lo = sides[s].min, hi = sides[s].max;
        lo.x = left ? outer - kPlateThickness : outer;
        hi.x = left ? outer : outer + kPlateThickness;
        n.transform().setLocalPosition((lo + hi) * 0.5f);
        addBox(n, hi - lo, {});
        auto* part = n.add<Damage_Control_04_Track_Collider_CS>();
        part->Track_Index = s;
        // A scrolling track has no separate links, so its collider is left unlinked.
        if (!staticTrack) continue;
        for (const Engine::Transform* link : staticTrack->node().transform().children())
            if (auto* piece = link->node().get<Static_Track_Piece_CS>(); piece && piece->Is_Left == left) {
                // The first link found on the matching side stands for that whole side.
                part->Linked_Piece_Script = piece;
                break;
            }
    }
}

// Adds what the hull itself needs once its turrets exist. Components already on the hull are kept
// with their settings, but the damage centre's turret list is always rebuilt from `turrets`.
void addHullParts(Context& ctx, Node& hull, const std::vector<Built_Turret>& turrets) {
    if (!hull.get<Aiming_Control_CS>()) hull.add<Aiming_Control_CS>();
    if (!hull.get<Aiming_Control_Input_00_Base_CS>()) hull.add<Aiming_Control_Input_01_Touch_CS>();

    const auto* armour = hull.get<Armour_Recipe_CS>();
    // A hull with turrets but no armour recipe gets that class's default values, plates included.
    const Armour_Recipe_CS defaults;
    const Armour_Recipe_CS& a = armour ? *armour : defaults;
    auto* center = hull.get<Damage_Control_Center_CS>();
    // The armour recipe's hit points apply only to a centre made here; one already present keeps
    // its own numbers.
    if (!center) {
        center = hull.add<Damage_Control_Center_CS>();
        center->MainBody_HP = a.MainBody_HP;
        center->MainBody_Damage_Threshold = a.MainBody_Damage_Threshold;
        center->Left_Track_HP = center->Right_Track_HP = a.Track_HP;
        center->Track_Damage_Threshold = a.Track_Damage_Threshold;
    }
    // Entry i must describe the turret whose pieces carry Turret_Index i. With no turrets the list
    // ends up empty and Turret_Num is 0.
    center->Turret_Props.clear();
    for (std::size_t i = 0; i < turrets.size(); ++i) {
        TurretDamageControlProp prop;
        prop.turretBaseTransform = turrets[i].base->handle();
        prop.hitPoints = turrets[i].recipe->Turret_HP;
        prop.damageThreshold = turrets[i].recipe->Turret_Damage_Threshold;
        prop.blowOff = i == 0;
        center->Turret_Props.push_back(prop);
    }
    center->Turret_Num = static_cast<int>(turrets.size());
    if (!hull.get<Damage_Control_01_MainBody_CS>()) hull.add<Damage_Control_01_MainBody_CS>();

    // The front and rear plates, just outside the hull's colliders.
    Extent e;
    std::vector<Engine::BoxShape*> boxes;
    hull.getAll(boxes);
    for (const Engine::BoxShape* b : boxes)
        if (!b->isTrigger()) e.add(b->centre() - b->size() * 0.5f, b->centre() + b->size() * 0.5f);
    if (!e.empty()) {
        const Vec3 size{e.max.x - e.min.x - 0.1f, e.max.y - e.min.y - 0.05f, kPlateThickness};
        // Distance from the hull's face to the plate's centre: 0.02 + 0.08 = 0.10. With a front
        // face at z = 2.5 the plate is centred at 2.60 and spans 2.52 to 2.68.
        const float out = kPlateGap + kPlateThickness * 0.5f;
        const float y = (e.min.y + e.max.y) * 0.5f, x = (e.min.x + e.max.x) * 0.5f;
        addPlate(ctx, hull, "Armor_Front", {x, y, e.max.z + out}, size, a.Front_Multiplier);
        addPlate(ctx, hull, "Armor_Rear", {x, y, e.min.z - out}, size, a.Rear_Multiplier);
    }
    addTrackColliders(ctx, hull);
}

} // namespace

void buildWeapons(Context& ctx, Node& hull, const Hull_Recipe_CS& hullRecipe, Engine::AssetLibrary* assets) {
    // The main turrets first, so that the first is turret 0 (the one whose loss destroys the tank).
    std::vector<Node*> objects;
    for (const Engine::Transform* child : hull.transform().children())
        if (child->node().get<Turret_Recipe_CS>()) objects.push_back(&child->node());
    // Stable, so the hull's order holds within each group: a cupola followed by main turrets A and
    // B becomes A, B, cupola.
    std::stable_partition(objects.begin(), objects.end(),
                          [](Node* n) { return !n->get<Turret_Recipe_CS>()->Carrier; });
    // An armour recipe alone is enough to go on: the hull then gets its aiming, damage and plate
    // parts without a turret.
    if (objects.empty() && !hull.get<Armour_Recipe_CS>()) return;

    Shells shells;
    if (assets && !objects.empty()) {
        shells.ap = assets->find<Engine::Template>(AP_Shell_Template, ctx.file);
        shells.he = assets->find<Engine::Template>(HE_Shell_Template, ctx.file);
        shells.muzzleFlash = assets->find<Engine::Template>(Muzzle_Flash_Template, ctx.file);
    }
    std::vector<Built_Turret> turrets;
    for (Node* n : objects) {
        const auto* r = n->get<Turret_Recipe_CS>();
        // The index is the number of turrets built so far, so a rejected recipe leaves no gap in
        // the numbering.
        if (checkRecipe(ctx, *n, *r))
            turrets.push_back(
                buildTurret(ctx, hull, hullRecipe, *n, *r, static_cast<int>(turrets.size()), shells));
    }
    addHullParts(ctx, hull, turrets);
    // Runs over all the recipes, rejected ones included, and must come after addHullParts, which
    // still reads hit points through the stored recipe pointers.
    for (Node* n : objects)
        ctx.scene.destroyNow(*n->get<Turret_Recipe_CS>());
    if (auto* armour = hull.get<Armour_Recipe_CS>()) ctx.scene.destroyNow(*armour);
}

} // namespace Brackenfold::Oakrun::Builder
