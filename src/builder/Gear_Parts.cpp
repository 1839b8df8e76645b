/*
 * Assembles the running gear's wheels and reports records that cannot be built. A builder runs a
 * Checker over its fields first and stops if done() returns false, so a bad record creates no
 * wheels. It then fills a WheelPlan and passes it to makeWheel, which creates the node under the
 * group with its look and, for a physical wheel, a body and sphere. Joint and drive come
 * afterwards as separate steps, because both work on the wheel that makeWheel returned. Context
 * carries the scene, log, hull body and solver iterations through all of this.
 */
#include "builder/Gear_Parts.h"

#include "builder/Procedural_Mesh.h"
#include "builder/Tank_Builder.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"

#include <algorithm>
#include <sstream>

namespace Brackenfold::Oakrun::Builder {

void Context::error(const Node& where, std::string_view cls, std::string_view field,
                    const std::string& text) {
    log.error(file + ": object '" + where.path() + "', " + std::string(cls) + "." + std::string(field) +
              ": " + text);
}

void Context::warning(const Node& where, const std::string& text) {
    log.warning(file + ": object '" + where.path() + "': " + text);
}

void Checker::above(std::string_view field, float value, float limit) {
    // The finite test turns away infinity, which would pass the comparison alone. A failure only
    // clears ok, so the remaining checks still run and one build logs every bad field.
    if (std::isfinite(value) && value > limit) return;
    ctx.error(where, cls, field, "must be above " + number(limit) + ", not " + number(value) + ".");
    ok = false;
}

void Checker::atLeast(std::string_view field, float value, float limit) {
    if (std::isfinite(value) && value >= limit) return;
    ctx.error(where, cls, field, "must be at least " + number(limit) + ", not " + number(value) + ".");
    ok = false;
}

void Checker::count(std::string_view field, int value, int most) {
    // Both ends are allowed: with a most of 32, 1 and 32 pass while 0 and 33 are errors.
    if (value >= 1 && value <= most) return;
    ctx.error(where, cls, field,
              "must be from 1 to " + std::to_string(most) + ", not " + std::to_string(value) + ".");
    ok = false;
}

bool Checker::done() {
    if (!ok) ctx.warning(where, "the group is not built.");
    return ok;
}

std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

Quat groupRotation() {
    return Quat::fromEuler(0, 0, 90); // local X up, Y to the left, Z forward
}

Quat wheelRotation(bool left) {
    // The half turn about X sends Y to -Y and Z to -Z, so a right wheel's local Z points backward
    // and a positive turn about its axle is opposite to the left wheel's.
    return left ? Quat::identity() : Quat::fromEuler(180, 0, 0);
}

void addLook(Node& n, std::shared_ptr<Engine::Mesh> mesh, const std::shared_ptr<Engine::Material>& material,
             const std::vector<std::shared_ptr<Engine::Material>>& materials, bool visible) {
    // The mesh is attached even to an invisible node; only the drawable is left out.
    n.add<Engine::MeshHolder>()->mesh = std::move(mesh);
    if (!visible) return;
    auto* d = n.add<Engine::Drawable>();
    if (material)
        d->materials = {material};
    else
        d->materials = materials;
}

void applyMaterial(Engine::Collider& c, const Physics_Material_Info& m) {
    // An unassigned record leaves the collider's own friction and bounciness alone.
    if (!m.assigned) return;
    c.setFriction(m.friction);
    c.setBounciness(m.bounciness);
}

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
    // The material list is dereferenced even for an invisible wheel, so a plan must always set
    // meshMaterials. wheelPlanFrom points it into the record, which therefore has to outlive the
    // plan.
    addLook(n, w.mesh, w.meshMaterial, *w.meshMaterials, w.visible);
    return n;
}

std::shared_ptr<Engine::Mesh> wheelMesh(const std::shared_ptr<Engine::Mesh>& own, float radius) {
    if (own) return own;
    // The half-radius floor takes over once the radius is below twice Track_Thickness, keeping the
    // cylinder's radius positive.
    return Make_Cylinder(std::max(radius - Track_Thickness, radius * 0.5f), kWheelWidth);
}

std::shared_ptr<Engine::Mesh> wheelMesh(const std::shared_ptr<Engine::Mesh>& own, float radius,
                                        Wheel_Style style) {
    if (own) return own;
    const float rim =
        style == Wheel_Style::Sprocket ? radius - Track_Thickness * 0.5f : radius - Track_Thickness;
    return Make_Wheel(style, std::max(rim, radius * 0.5f), kWheelWidth);
}

Drive_Wheel_Parent_CS* driveParent(Node& group, float radius, bool useBrakeTurn) {
    // Reusing an existing parent keeps one per group; a later call overwrites its radius and brake
    // setting.
    auto* parent = group.get<Drive_Wheel_Parent_CS>();
    if (!parent) parent = group.add<Drive_Wheel_Parent_CS>();
    parent->Radius = radius;
    parent->Use_BrakeTurn = useBrakeTurn;
    return parent;
}

void addDrive(Node& wheel, bool left, Drive_Wheel_Parent_CS* parent) {
    if (!parent) return;
    auto* drive = wheel.add<Drive_Wheel_CS>();
    // The body is looked up on the wheel, so makeWheel must have built it as physical first.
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

} // namespace Brackenfold::Oakrun::Builder
