#pragma once

// The pieces every running-gear group is built from: the build's context (where problems are reported),
// field checks, the group and wheel axes, looks, and wheels with their bodies, joints and drive.

#include "builder/Procedural_Mesh.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "game/mobility/Construction_Types.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {
class Body;
class Collider;
class Log;
class Material;
class Mesh;
class Node;
class Scene;
} // namespace Brackenfold::Engine

namespace Brackenfold::Oakrun {
class Drive_Wheel_Parent_CS;
}

namespace Brackenfold::Oakrun::Builder {

using Engine::Node;
using Engine::Quat;
using Engine::Vec3;

// One tank's build: the container its objects are made in, the log and file that problems are reported
// with, the hull's body (what every wheel is jointed to) and its solver iterations.
struct Context {
    Engine::Scene& scene;
    Engine::Log& log;
    std::string file;
    Engine::Body* hullBody = nullptr;
    int iterations = 14;

    void error(const Node& where, std::string_view cls, std::string_view field, const std::string& text);
    void warning(const Node& where, const std::string& text);
};

std::string number(float v);

// Checks one field; false (with an error that names it) when the value is out of range.
struct Checker {
    Context& ctx;
    const Node& where;
    std::string_view cls;
    bool ok = true;

    void above(std::string_view field, float value, float limit);
    void atLeast(std::string_view field, float value, float limit);
    void count(std::string_view field, int value, int most);
    bool done(); // false, with a warning that the group is not built, once any check failed
};

inline constexpr int kMostWheels = 32;
inline constexpr float kWheelWidth = 0.25f;

// A group's axes in the hull: local X up (the suspension travel), Y to the left, Z forward.
Quat groupRotation();

// A left wheel keeps the group's axes (its axle Y points left, outward); a right wheel is turned half
// round about the travel axis, so that its axle points right, outward, and its X is still the travel.
Quat wheelRotation(bool left);

const char* sideName(bool left); // "L" or "R"
float sideSign(bool left);       // +1 for the left side (the group's +Y), -1 for the right

// A mesh and, when visible, a drawable with `material` (or else `materials`).
void addLook(Node& n, std::shared_ptr<Engine::Mesh> mesh, const std::shared_ptr<Engine::Material>& material,
             const std::vector<std::shared_ptr<Engine::Material>>& materials, bool visible = true);

void applyMaterial(Engine::Collider& c, const Physics_Material_Info& m);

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
Node& makeWheel(Context& ctx, Node& group, const WheelPlan& w);

// The record's own mesh, or a plain wheel of the rim's radius (the collider's less the track).
std::shared_ptr<Engine::Mesh> wheelMesh(const std::shared_ptr<Engine::Mesh>& own, float radius);

// The record's own mesh, or the builder's wheel of that look (Procedural_Mesh.h): its rim lies a track's
// thickness inside the collider, where the track's links sit; a sprocket's teeth reach into the links, to the
// middle of the track.
std::shared_ptr<Engine::Mesh> wheelMesh(const std::shared_ptr<Engine::Mesh>& own, float radius,
                                        Wheel_Style style);

// The group's drive parent (added once) with the wheels' radius.
Drive_Wheel_Parent_CS* driveParent(Node& group, float radius, bool useBrakeTurn);

// A Drive_Wheel_CS on a physical wheel, when its group drives (`parent` set).
void addDrive(Node& wheel, bool left, Drive_Wheel_Parent_CS* parent);

// A hinge about the wheel's axle (its local Y) to the hull.
void hinge(Context& ctx, Node& wheel);

} // namespace Brackenfold::Oakrun::Builder
