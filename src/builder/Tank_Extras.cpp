#include "builder/Tank_Extras.h"

#include "builder/Hull_Recipe_CS.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Curve.h"
#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/data/AssetLibrary.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/cameras/Camera_Points_Manager_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"
#include "game/mobility/Create_SteeredWheel_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"
#include "game/mobility/Drive_Control_CS.h"
#include "game/mobility/Emission_Control_CS.h"
#include "game/mobility/Extra_Collider_CS.h"
#include "game/mobility/Extra_Collider_Collision_Control_CS.h"
#include "game/mobility/Sound_Control_Engine_CS.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Builder {

namespace {

using Engine::Node;
using Engine::Vec3;

// The hull's extent in its own axes.
struct Extent {
    Vec3 min{1e30f, 1e30f, 1e30f};
    Vec3 max{-1e30f, -1e30f, -1e30f};

    bool empty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    void add(const Vec3& center, const Vec3& size) {
        const Vec3 h = size * 0.5f;
        min = Engine::min(min, center - h);
        max = Engine::max(max, center + h);
    }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

bool positive(const Vec3& s) {
    return s.x > 0 && s.y > 0 && s.z > 0;
}

// The hull's box colliders, or, when it has none, its look (its own mesh or the recipe's box).
Extent colliderExtent(const Node& hull, const Hull_Recipe_CS& recipe) {
    Extent e;
    std::vector<Engine::BoxShape*> boxes;
    hull.getAll(boxes);
    for (const Engine::BoxShape* b : boxes)
        if (!b->isTrigger() && positive(b->size())) e.add(b->centre(), b->size());
    if (!e.empty()) return e;
    if (const auto* look = hull.get<Engine::MeshHolder>(); look && look->mesh) {
        const Engine::Aabb& a = look->mesh->bounds();
        if (positive(a.size())) e.add(a.center, a.size());
    }
    if (e.empty() && positive(recipe.Size)) e.add(recipe.Center, recipe.Size);
    if (e.empty()) e.add({}, {2, 1, 5}); // nothing to measure: a medium hull's size
    return e;
}

// The tank has a component of this class on the hull, above it or below it.
template <class T> bool hasOwn(const Node& hull) {
    return hull.findInParents<T>(true) || hull.findInChildren<T>(true);
}

Node& marker(Engine::Scene& container, Node& parent, std::string_view name, const Vec3& position) {
    Node& n = container.createNode(std::string(name), &parent);
    n.transform().setLocalPosition(position);
    return n;
}

// ---- camera points ----------------------------------------------------------------------------------------

constexpr float kTpvAboveTop = 1.5f;          // metres over the hull's top
constexpr float kFpvAboveTop = 0.5f;          // a head over the hatch
constexpr float kFpvForward = 0.2f;           // of the hull's length, ahead of its centre
constexpr float kGunAboveTop = 0.15f;         // just over the front edge of the top
constexpr Vec3 kGunOnCannon{0, 0.32f, 0.35f}; // in the cannon's axes: over the barrel, ahead of the mantlet

void addCameraPoints(Engine::Scene& container, Node& hull, const Extent& e) {
    const Vec3 c = e.center();
    const float top = e.max.y;
    auto* points = hull.add<Camera_Points_Manager_CS>();
    points->tpvPivotTransform = &marker(container, hull, TPV_Point_Name, {c.x, top + kTpvAboveTop, c.z});
    points->fpvPivotTransform =
        &marker(container, hull, FPV_Point_Name, {c.x, top + kFpvAboveTop, c.z + kFpvForward * e.size().z});
    // With a turret, the gun camera rides on its cannon, above the barrel's root just ahead of the mantlet,
    // so that it looks where the gun points; without one, over the front edge of the hull's top.
    if (Node* cannon = hull.findChild("Turret/Cannon_Base"))
        points->gunCameraPointTransform = &marker(container, *cannon, Gun_Camera_Point_Name, kGunOnCannon);
    else
        points->gunCameraPointTransform =
            &marker(container, hull, Gun_Camera_Point_Name, {c.x, top + kGunAboveTop, e.max.z});
}

// ---- extra collider ---------------------------------------------------------------------------------------

constexpr float kExtraColliderMargin = 0.1f; // metres on every side

void addExtraCollider(Engine::Scene& container, Node& hull, const Extent& e, const Hull_Recipe_CS& recipe) {
    Node& n = container.createNode(std::string(Extra_Collider_Name), &hull);
    // On its layer and a trigger from the start, so that it never counts as a part of the hull's body (its
    // components would make it so only before the first frame, after it had joined the world).
    n.setLayer(Layer_Settings_CS::Extra_Collider_Layer);
    auto* box = n.add<Engine::BoxShape>();
    box->setTrigger(true);
    box->setCentre(e.center());
    box->setSize(e.size() + Vec3{2, 2, 2} * kExtraColliderMargin);
    n.add<Extra_Collider_CS>();
    n.add<Extra_Collider_Collision_Control_CS>()->Collision_Impact_Force = recipe.Collision_Impact_Force;
}

// ---- engine sound -----------------------------------------------------------------------------------------

// The side of a wheel as the builder names them ("RoadWheel_L_1", "SprocketWheel_R"): 1 left, -1 right.
int sideOf(const std::string& name) {
    if (name.find("_L_") != std::string::npos || name.ends_with("_L")) return 1;
    if (name.find("_R_") != std::string::npos || name.ends_with("_R")) return -1;
    return 0;
}

struct Reference {
    Node* group = nullptr;
    Node* wheel = nullptr;
};

// The first physical wheel of each side in the first group of the running gear that has both: sprocket
// wheels first (they turn with the track), then road, idler and support wheels.
bool referenceWheels(Node& hull, Reference& left, Reference& right) {
    std::vector<Node*> groups;
    for (const Engine::Transform* g : hull.transform().children())
        groups.push_back(&g->node());
    const std::vector<bool (*)(const Node&)> kinds = {
        [](const Node& g) { return g.get<Create_SprocketWheel_CS>() != nullptr; },
        [](const Node& g) { return g.get<Create_RoadWheel_CS>() != nullptr; },
        [](const Node& g) { return g.get<Create_IdlerWheel_CS>() != nullptr; },
        [](const Node& g) { return g.get<Create_SupportWheel_CS>() != nullptr; },
        [](const Node& g) { return g.get<Create_RoadWheel_Type89_CS>() != nullptr; },
        [](const Node& g) { return g.get<Create_SteeredWheel_CS>() != nullptr; },
    };
    for (auto isKind : kinds) {
        for (Node* g : groups) {
            if (!isKind(*g)) continue;
            Reference l, r;
            for (const Engine::Transform* w : g->transform().children()) {
                Node& wheel = w->node();
                // A wheel: a body on the wheels' layer (hubs and bogie arms are bodies too).
                if (!wheel.get<Engine::Body>() || wheel.layer() != Layer_Settings_CS::Wheels_Layer) continue;
                const int side = sideOf(wheel.name());
                if (side > 0 && !l.wheel) l = {g, &wheel};
                if (side < 0 && !r.wheel) r = {g, &wheel};
            }
            if (l.wheel && r.wheel) {
                left = l;
                right = r;
                return true;
            }
        }
    }
    return false;
}

constexpr float kEngineSoundMinDistance = 5;   // metres of full volume
constexpr float kEngineSoundMaxDistance = 200; // no quieter beyond

void addEngineSound(Engine::Scene& container, Node& hull, const Extent& e, Engine::AssetLibrary* assets,
                    Engine::Log& log, std::string_view file) {
    Reference left, right;
    if (!referenceWheels(hull, left, right)) {
        std::string text(file);
        text.append(": object '")
            .append(hull.path())
            .append("': no running gear with a physical wheel on each side; the tank has no engine sound.");
        log.warning(text);
        return;
    }
    const Vec3 c = e.center();
    Node& n = marker(container, hull, Engine_Sound_Name, {c.x, c.y, e.min.z + 0.25f * e.size().z});
    auto* source = n.add<Engine::SoundSource>();
    std::shared_ptr<Engine::SoundClip> clip =
        assets ? assets->find<Engine::SoundClip>(Engine_Sound_Clip) : nullptr;
    if (!clip) {
        clip = std::make_shared<Engine::SoundClip>();
        clip->name = std::string(Engine_Sound_Clip);
    }
    source->setClip(std::move(clip));
    source->setPlayOnEnable(false); // the engine sound starts it, at volume 0
    source->setLoop(true);
    source->setVolume(0);
    source->setSpatial(true);
    source->setDistances(kEngineSoundMinDistance, kEngineSoundMaxDistance);

    auto* sound = n.add<Sound_Control_Engine_CS>();
    sound->Reference_Name_L = left.wheel->name();
    sound->Reference_Parent_Name_L = left.group->name();
    sound->Reference_Name_R = right.wheel->name();
    sound->Reference_Parent_Name_R = right.group->name();
    // The names are looked up below the hull; where another group of the same name comes first, the
    // lookup would find a different wheel, so the wheels are given directly then.
    auto resolves = [&](const Reference& r) {
        std::string path = r.group->name();
        path.append("/").append(r.wheel->name());
        return hull.findChild(path) == r.wheel;
    };
    if (!resolves(left)) sound->Left_Reference_Rigidbody = left.wheel->get<Engine::Body>();
    if (!resolves(right)) sound->Right_Reference_Rigidbody = right.wheel->get<Engine::Body>();
}

// ---- exhaust ----------------------------------------------------------------------------------------------

constexpr float kExhaustFromBack = 0.3f; // metres in from the back edge
constexpr float kExhaustToSide = 0.25f;  // of the hull's width, right of the centre line

void addExhaust(Engine::Scene& container, Node& hull, const Extent& e) {
    const Vec3 c = e.center();
    Node& n = marker(container, hull, Exhaust_Name,
                     {c.x + kExhaustToSide * e.size().x, e.max.y,
                      e.min.z + std::min(kExhaustFromBack, 0.5f * e.size().z)});
    n.transform().setLocalRotation(Engine::Quat::lookRotation({0, 1, -1})); // up and back

    auto* smoke = n.add<Engine::ParticleEffect>();
    smoke->duration = 1;
    smoke->looping = true;
    smoke->playOnEnable = true;
    smoke->startLifetime = 1.5f;
    smoke->startSpeed = 1.5f;
    smoke->startSize = 0.6f;
    smoke->startColor = {0.42f, 0.42f, 0.42f, 0.55f};
    smoke->rateOverTime = 0;     // the emission control sets the rate over distance
    smoke->rateOverDistance = 0; // every frame
    smoke->coneAngle = 15;
    smoke->gravity = -0.5f; // it rises
    smoke->maxParticles = 200;

    auto* emission = n.add<Emission_Control_CS>();
    // The exhaust sits on the hull, which is the body it reads: a name lookup below the hull cannot find the
    // hull itself, so the body is given directly.
    emission->Reference_Rigidbody = hull.get<Engine::Body>();
    emission->Emission_Type = 1;
    // Thin at walking pace, full at top speed and above: (0, 0.1) to (1, 1), a straight line.
    emission->Curve = Engine::Curve({{0, 0.1f, 0.9f, 0.9f}, {1, 1, 0.9f, 0.9f}});
    if (const auto* drive = hull.get<Drive_Control_CS>(); drive && drive->Max_Speed > 0)
        emission->Max_Velocity = drive->Max_Speed;
}

} // namespace

void Add_Tank_Extras(Engine::Scene& container, Node& hull, const Hull_Recipe_CS& recipe,
                     Engine::AssetLibrary* assets, Engine::Log& log, std::string_view file) {
    const Extent e = colliderExtent(hull, recipe);
    if (!hasOwn<Camera_Points_Manager_CS>(hull)) addCameraPoints(container, hull, e);
    if (!hasOwn<Extra_Collider_Collision_Control_CS>(hull)) addExtraCollider(container, hull, e, recipe);
    if (!hasOwn<Sound_Control_Engine_CS>(hull)) addEngineSound(container, hull, e, assets, log, file);
    if (!hasOwn<Emission_Control_CS>(hull)) addExhaust(container, hull, e);
}

} // namespace Brackenfold::Oakrun::Builder
