#include "builder/Tank_Builder.h"

#include "builder/Hull_Recipe_CS.h"
#include "builder/Procedural_Mesh.h"
#include "builder/Tank_Extras.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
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
#include "game/mobility/Drive_Wheel_CS.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/mobility/Suspension_Arm_Follow_CS.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

// How the running gear is built.
//
// Road wheels. A chain of hinges hull -> arm -> wheel does not converge in the iterative solver (the heavy
// hull on light arms on light wheels sags several times too far and pulls its joints apart), so every road
// wheel hangs on a sprung slider of its own at its rest point, and the arm is a visual object that follows
// the wheel (Suspension_Arm_Follow_CS). The record describes a trailing arm of length L = Sus_Length
// turning about the group's Y axis at its pivot (Sus_Anchor up, Sus_Distance / 2 to the side, Spacing
// apart along the group's -Z): at angle a the wheel sits L sin a below and L cos a behind the pivot. The
// arm is built at a = Sus_Angle (or its entry of Sus_Angles with Set_Individually), turns between
// a - Sus_Backward_Limit and a + Sus_Forward_Limit, and its spring holds it at a + Sus_Target, where the
// wheel is placed. The record's spring and damper are per degree of arm angle; about the rest angle r the
// wheel's vertical travel is x = L cos r per radian, so the slider carries
//     k = Sus_Spring x 180/pi / (L cos r)^2   (N/m),   c = Sus_Damper x 180/pi / (L cos r)^2   (N s/m)
// (with the defaults: L cos r = 0.433 m, k = 275 kN/m, c = 6.1 kN s/m). The slider is a configurable joint
// at the wheel centre: linear X (the travel) held softly at 0 by that spring, spin about Y free, the rest
// locked, and limited to the travel between the arm's two limits (the joint holds the range with rows of
// its own, apart from the soft spring).
//
// Sprocket, idler and support wheels turn on hinges about their axles, fixed to the hull. Every wheel of a
// record with Drive_Wheel gets a Drive_Wheel_CS and its group a Drive_Wheel_Parent_CS with the record's
// radius; every wheel body solves its joints with the hull's SIC iterations.

namespace Brackenfold::Oakrun::Builder {

namespace {

using Engine::Node;
using Engine::Quat;
using Engine::Vec3;

struct Context {
    Engine::Scene& scene;
    Engine::Log& log;
    std::string file;
    Engine::Body* hullBody = nullptr;
    int iterations = 14;

    void error(const Node& where, std::string_view cls, std::string_view field, const std::string& text) {
        log.error(file + ": object '" + where.path() + "', " + std::string(cls) + "." + std::string(field) +
                  ": " + text);
    }
    void warning(const Node& where, const std::string& text) {
        log.warning(file + ": object '" + where.path() + "': " + text);
    }
};

std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Checks one field; false (with an error that names it) when the value is out of range.
struct Checker {
    Context& ctx;
    const Node& where;
    std::string_view cls;
    bool ok = true;

    void above(std::string_view field, float value, float limit) {
        if (std::isfinite(value) && value > limit) return;
        ctx.error(where, cls, field, "must be above " + number(limit) + ", not " + number(value) + ".");
        ok = false;
    }
    void atLeast(std::string_view field, float value, float limit) {
        if (std::isfinite(value) && value >= limit) return;
        ctx.error(where, cls, field, "must be at least " + number(limit) + ", not " + number(value) + ".");
        ok = false;
    }
    void count(std::string_view field, int value, int most) {
        if (value >= 1 && value <= most) return;
        ctx.error(where, cls, field,
                  "must be from 1 to " + std::to_string(most) + ", not " + std::to_string(value) + ".");
        ok = false;
    }
    bool done() {
        if (!ok) ctx.warning(where, "the group is not built.");
        return ok;
    }
};

constexpr int kMostWheels = 32;
constexpr float kWheelWidth = 0.25f;

Quat groupRotation() {
    return Quat::fromEuler(0, 0, 90); // local X up, Y to the left, Z forward
}

// A left wheel keeps the group's axes (its axle Y points left, outward); a right wheel is turned half
// round about the travel axis, so that its axle points right, outward, and its X is still the travel.
Quat wheelRotation(bool left) {
    return left ? Quat::identity() : Quat::fromEuler(180, 0, 0);
}

void addLook(Node& n, std::shared_ptr<Engine::Mesh> mesh, const std::shared_ptr<Engine::Material>& material,
             const std::vector<std::shared_ptr<Engine::Material>>& materials, bool visible = true) {
    n.add<Engine::MeshHolder>()->mesh = std::move(mesh);
    if (!visible) return;
    auto* d = n.add<Engine::Drawable>();
    if (material)
        d->materials = {material};
    else
        d->materials = materials;
}

void applyMaterial(Engine::Collider& c, const Physics_Material_Info& m) {
    if (!m.assigned) return;
    c.setFriction(m.friction);
    c.setBounciness(m.bounciness);
}

struct WheelPlan {
    std::string name;
    Vec3 position;
    bool left = true;
    float radius = 0.3f;
    float mass = 30;
    const Physics_Material_Info* material = nullptr;
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<Engine::Material> meshMaterial;
    const std::vector<std::shared_ptr<Engine::Material>>* meshMaterials = nullptr;
    bool visible = true;
    bool physical = true;
};

// A plan from the wheel fields that every wheel record has (radius, mass, collider material, look).
template <class Record>
WheelPlan wheelPlanFrom(const Record& r, std::string name, const Vec3& position, bool left,
                        std::shared_ptr<Engine::Mesh> look) {
    WheelPlan plan;
    plan.name = std::move(name);
    plan.position = position;
    plan.left = left;
    plan.radius = r.Wheel_Radius;
    plan.mass = r.Wheel_Mass;
    plan.material = &r.Collider_Material;
    plan.mesh = std::move(look);
    plan.meshMaterial = r.Wheel_Material;
    plan.meshMaterials = &r.Wheel_Materials;
    return plan;
}

// The wheel object with its look and, when physical, its body and collider (no joint yet).
Node& makeWheel(Context& ctx, Node& group, const WheelPlan& w) {
    Node& n = ctx.scene.createNode(w.name, &group);
    n.setLayer(Layer_Settings_CS::Wheels_Layer);
    n.transform().setLocalPlacement(w.position, wheelRotation(w.left));
    if (w.physical) {
        auto* body = n.add<Engine::Body>();
        body->setMass(w.mass);
        body->setSolverIterations(ctx.iterations);
        auto* sphere = n.add<Engine::SphereShape>();
        sphere->setRadius(w.radius);
        if (w.material) applyMaterial(*sphere, *w.material);
    }
    addLook(n, w.mesh, w.meshMaterial, *w.meshMaterials, w.visible);
    return n;
}

std::shared_ptr<Engine::Mesh> wheelMesh(const std::shared_ptr<Engine::Mesh>& own, float radius) {
    if (own) return own;
    return Make_Cylinder(std::max(radius - Track_Thickness, radius * 0.5f), kWheelWidth);
}

Drive_Wheel_Parent_CS* driveParent(Node& group, float radius, bool useBrakeTurn) {
    auto* parent = group.get<Drive_Wheel_Parent_CS>();
    if (!parent) parent = group.add<Drive_Wheel_Parent_CS>();
    parent->Radius = radius;
    parent->Use_BrakeTurn = useBrakeTurn;
    return parent;
}

void addDrive(Node& wheel, bool left, Drive_Wheel_Parent_CS* parent) {
    if (!parent) return;
    auto* drive = wheel.add<Drive_Wheel_CS>();
    drive->This_Rigidbody = wheel.get<Engine::Body>();
    drive->Is_Left = left;
    drive->Parent_Script = parent;
}

void hinge(Context& ctx, Node& wheel) {
    auto* j = wheel.add<Engine::HingeJoint>();
    j->connectedBody = ctx.hullBody;
    j->anchor = {};
    j->axis = {0, 1, 0}; // the axle
    j->secondaryAxis = {1, 0, 0};
}

const char* sideName(bool left) {
    return left ? "L" : "R";
}
float sideSign(bool left) {
    return left ? 1.0f : -1.0f;
}

// ---- road wheels ------------------------------------------------------------------------------------------

void buildRoadWheels(Context& ctx, Node& group, Create_RoadWheel_CS& r) {
    Checker check{ctx, group, "Create_RoadWheel_CS"};
    check.count("Num", r.Num, kMostWheels);
    check.atLeast("Spacing", r.Spacing, 0);
    check.above("Sus_Length", r.Sus_Length, 0);
    check.atLeast("Sus_Spring", r.Sus_Spring, 0);
    check.atLeast("Sus_Damper", r.Sus_Damper, 0);
    check.atLeast("Sus_Forward_Limit", r.Sus_Forward_Limit, 0);
    check.atLeast("Sus_Backward_Limit", r.Sus_Backward_Limit, 0);
    check.atLeast("Reinforce_Radius", r.Reinforce_Radius, 0);
    check.above("Wheel_Radius", r.Wheel_Radius, 0);
    check.above("Wheel_Mass", r.Wheel_Mass, 0);
    if (!check.done()) return;

    Drive_Wheel_Parent_CS* parent =
        r.Drive_Wheel ? driveParent(group, r.Wheel_Radius, r.Use_BrakeTurn) : nullptr;
    auto* follow = group.add<Suspension_Arm_Follow_CS>();
    const float L = r.Sus_Length;
    const std::shared_ptr<Engine::Mesh> wheelLook = wheelMesh(r.Wheel_Mesh, r.Wheel_Radius);
    const std::shared_ptr<Engine::Mesh> armLook = Make_Box({0.08f, 0.12f, L}, {0, 0, -L * 0.5f});

    struct Arm {
        Node* node;
        Vec3 pivot;
        float rest; // degrees
        float lower, upper;
    };
    std::vector<Arm> arms[2];
    for (bool left : {true, false}) {
        for (int i = 0; i < r.Num; ++i) {
            const float built = r.Set_Individually && i < static_cast<int>(r.Sus_Angles.size())
                                    ? r.Sus_Angles[i]
                                    : r.Sus_Angle;
            const float lower = built - r.Sus_Backward_Limit, upper = built + r.Sus_Forward_Limit;
            const float rest = Engine::clamp(built + r.Sus_Target, lower, upper);
            const Vec3 pivot{r.Sus_Anchor, sideSign(left) * r.Sus_Distance * 0.5f,
                             -static_cast<float>(i) * r.Spacing};
            Node& arm = ctx.scene.createNode(
                std::string("Suspension_") + sideName(left) + "_" + std::to_string(i + 1), &group);
            arm.transform().setLocalPlacement(pivot, Quat::fromEuler(0, rest, 0));
            addLook(arm,
                    left ? (r.Sus_L_Mesh ? r.Sus_L_Mesh : armLook) : (r.Sus_R_Mesh ? r.Sus_R_Mesh : armLook),
                    left ? r.Sus_L_Material : r.Sus_R_Material, r.Sus_Materials);
            arms[left ? 0 : 1].push_back({&arm, pivot, rest, lower, upper});
        }
    }
    for (bool left : {true, false}) {
        int index = 0;
        for (const Arm& a : arms[left ? 0 : 1]) {
            ++index;
            const float restRad = a.rest * Engine::kDeg2Rad;
            const WheelPlan plan =
                wheelPlanFrom(r, std::string("RoadWheel_") + sideName(left) + "_" + std::to_string(index),
                              {a.pivot.x - L * std::sin(restRad), sideSign(left) * r.Wheel_Distance * 0.5f,
                               a.pivot.z - L * std::cos(restRad)},
                              left, wheelLook);
            Node& wheel = makeWheel(ctx, group, plan);

            // The spring and damper carried from the arm to the wheel by the lever arm.
            float lever = L * std::cos(restRad);
            if (lever < 0.1f * L) {
                ctx.warning(wheel, "the arm stands almost upright at rest (" + number(a.rest) +
                                       " degrees); its spring is carried to the wheel as if at " +
                                       number(std::acos(0.1f) * Engine::kRad2Deg) + " degrees.");
                lever = 0.1f * L;
            }
            const float perRadian = Engine::kRad2Deg / (lever * lever);
            // The arm's range as travel of the wheel along X (up is positive) from its rest point.
            const float up = L * (std::sin(restRad) - std::sin(a.lower * Engine::kDeg2Rad));
            const float down = L * (std::sin(a.upper * Engine::kDeg2Rad) - std::sin(restRad));
            auto* slider = wheel.add<Engine::ConfigurableJoint>();
            slider->connectedBody = ctx.hullBody;
            slider->anchor = {};
            slider->axis = {1, 0, 0};          // the travel
            slider->secondaryAxis = {0, 1, 0}; // the axle
            slider->linearX.motion =
                up + down > 1e-4f ? Engine::AxisMotion::Limited : Engine::AxisMotion::Locked;
            slider->linearX.lower = -down;
            slider->linearX.upper = up;
            slider->linearX.spring = r.Sus_Spring * perRadian;
            slider->linearX.damper = r.Sus_Damper * perRadian;
            slider->linearX.target = 0;
            slider->angularY.motion = Engine::AxisMotion::Free;

            if (r.Reinforce_Radius > 0) {
                Node& reinforce = ctx.scene.createNode("Reinforce", &wheel);
                reinforce.setLayer(Layer_Settings_CS::Reinforce_Layer);
                reinforce.add<Engine::SphereShape>()->setRadius(r.Reinforce_Radius);
            }
            addDrive(wheel, left, parent);
            follow->Arms.emplace_back(a.node);
            follow->Wheels.emplace_back(&wheel);
            follow->Pivots.push_back(a.pivot);
        }
    }
}

// ---- sprocket and idler wheels ----------------------------------------------------------------------------

template <class Record>
void buildEndWheels(Context& ctx, Node& group, Record& r, const char* cls, const char* wheelName,
                    const char* armName) {
    Checker check{ctx, group, cls};
    check.above("Wheel_Radius", r.Wheel_Radius, 0);
    check.above("Wheel_Mass", r.Wheel_Mass, 0);
    if (r.Arm_Flag) check.atLeast("Arm_Length", r.Arm_Length, 0);
    if (!check.done()) return;

    const bool physical = !r.Static_Flag;
    Drive_Wheel_Parent_CS* parent =
        r.Drive_Wheel && physical ? driveParent(group, r.Wheel_Radius, true) : nullptr;
    const std::shared_ptr<Engine::Mesh> look = wheelMesh(r.Wheel_Mesh, r.Wheel_Radius);
    for (bool left : {true, false}) {
        Vec3 position{0, sideSign(left) * r.Wheel_Distance * 0.5f, 0};
        if (r.Arm_Flag) {
            // A fixed arm from its pivot, turned Arm_Angle about the group's Y axis; the wheel at its end.
            const Vec3 pivot{0, sideSign(left) * r.Arm_Distance * 0.5f, 0};
            const Quat turn = Quat::fromEuler(0, r.Arm_Angle, 0);
            Node& arm = ctx.scene.createNode(std::string(armName) + "_" + sideName(left), &group);
            arm.transform().setLocalPlacement(pivot, turn);
            const auto armLook = Make_Box({0.08f, 0.12f, r.Arm_Length}, {0, 0, r.Arm_Length * 0.5f});
            addLook(arm,
                    left ? (r.Arm_L_Mesh ? r.Arm_L_Mesh : armLook) : (r.Arm_R_Mesh ? r.Arm_R_Mesh : armLook),
                    left ? r.Arm_L_Material : r.Arm_R_Material, r.Arm_Materials);
            const Vec3 end = turn * Vec3{0, 0, r.Arm_Length};
            position.x = end.x;
            position.z = end.z;
        }
        WheelPlan plan =
            wheelPlanFrom(r, std::string(wheelName) + "_" + sideName(left), position, left, look);
        plan.visible = !(physical && r.Invisible_Physics_Wheel);
        plan.physical = physical;
        Node& wheel = makeWheel(ctx, group, plan);
        if (!physical) continue;
        hinge(ctx, wheel);
        addDrive(wheel, left, parent);
    }
}

// ---- support wheels ---------------------------------------------------------------------------------------

void buildSupportWheels(Context& ctx, Node& group, Create_SupportWheel_CS& r) {
    Checker check{ctx, group, "Create_SupportWheel_CS"};
    check.count("Num", r.Num, kMostWheels);
    check.atLeast("Spacing", r.Spacing, 0);
    check.above("Wheel_Radius", r.Wheel_Radius, 0);
    check.above("Wheel_Mass", r.Wheel_Mass, 0);
    if (!check.done()) return;

    const bool physical = !r.Static_Flag;
    Drive_Wheel_Parent_CS* parent =
        r.Drive_Wheel && physical ? driveParent(group, r.Wheel_Radius, true) : nullptr;
    const std::shared_ptr<Engine::Mesh> look = wheelMesh(r.Wheel_Mesh, r.Wheel_Radius);
    for (bool left : {true, false}) {
        for (int i = 0; i < r.Num; ++i) {
            WheelPlan plan = wheelPlanFrom(
                r, std::string("SupportWheel_") + sideName(left) + "_" + std::to_string(i + 1),
                {0, sideSign(left) * r.Wheel_Distance * 0.5f, -static_cast<float>(i) * r.Spacing}, left,
                look);
            plan.physical = physical;
            Node& wheel = makeWheel(ctx, group, plan);
            if (!physical) continue;
            hinge(ctx, wheel);
            addDrive(wheel, left, parent);
        }
    }
}

// ---- the hull ---------------------------------------------------------------------------------------------

template <class T> T& getOrAdd(Node& n) {
    if (T* t = n.get<T>()) return *t;
    return *n.add<T>();
}

void buildHull(Context& ctx, Node& hull, Hull_Recipe_CS& recipe) {
    auto& setting = getOrAdd<MainBody_Setting_CS>(hull);
    getOrAdd<Drive_Control_CS>(hull);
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
    ctx.iterations = setting.SIC;

    hull.setLayer(Layer_Settings_CS::Body_Layer);
    auto& body = getOrAdd<Engine::Body>(hull);
    body.setMass(setting.Body_Mass);
    body.setSolverIterations(setting.SIC);
    ctx.hullBody = &body;

    std::vector<Box_Info> boxes = recipe.Collider_Boxes;
    if (boxes.empty()) boxes.push_back({recipe.Center, recipe.Size});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box_Info& b = boxes[i];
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
}

void buildGroup(Context& ctx, Node& group) {
    if (auto* r = group.get<Create_RoadWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildRoadWheels(ctx, group, *r);
    } else if (auto* s = group.get<Create_SprocketWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildEndWheels(ctx, group, *s, "Create_SprocketWheel_CS", "SprocketWheel", "SprocketArm");
    } else if (auto* i = group.get<Create_IdlerWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildEndWheels(ctx, group, *i, "Create_IdlerWheel_CS", "IdlerWheel", "IdlerArm");
    } else if (auto* u = group.get<Create_SupportWheel_CS>()) {
        group.transform().setLocalRotation(groupRotation());
        buildSupportWheels(ctx, group, *u);
    } else if (group.get<Create_RoadWheel_Type89_CS>() || group.get<Create_SteeredWheel_CS>() ||
               group.get<Create_SwingBall_CS>()) {
        ctx.warning(group, "this kind of running gear is not assembled yet; the group stays empty.");
    }
}

} // namespace

void Register_Builder_Components(Engine::ComponentRegistry& registry) {
    registry.add<Hull_Recipe_CS>();
}

void Install(Engine::AssetLibrary& assets) {
    assets.setTemplateFinisher([&assets](Engine::Template& tmpl, const std::filesystem::path& file) {
        if (Node* root = tmpl.root())
            Assemble_Tanks(tmpl.container(), *root, assets.log(), file.string(), &assets);
    });
}

int Assemble_Tanks(Engine::Scene& container, Node& root, Engine::Log& log, std::string_view file,
                   Engine::AssetLibrary* assets) {
    std::vector<Node*> hulls;
    root.visit([&](Node& n) {
        if (n.get<Hull_Recipe_CS>()) hulls.push_back(&n);
    });
    for (Node* hull : hulls) {
        Context ctx{container, log, std::string(file)};
        auto* recipe = hull->get<Hull_Recipe_CS>();
        buildHull(ctx, *hull, *recipe);
        // The groups are the hull's children that carry a record (collected first: building adds objects).
        std::vector<Node*> groups;
        for (const Engine::Transform* child : hull->transform().children())
            groups.push_back(&child->node());
        for (Node* group : groups)
            buildGroup(ctx, *group);
        Add_Tank_Extras(container, *hull, *recipe, assets, log, file);
        container.destroyNow(*recipe); // assembled: a second pass finds nothing to do
    }
    return static_cast<int>(hulls.size());
}

} // namespace Brackenfold::Oakrun::Builder
