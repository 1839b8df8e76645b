#include "builder/Gear_Builders.h"
#include "builder/Procedural_Mesh.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Create_SteeredWheel_CS.h"
#include "game/mobility/Steer_Wheel_CS.h"

#include <algorithm>
#include <cmath>

// A steered-wheel group is one axle: a shaft across the vehicle, a hub at each end that turns about the
// vertical (the steering), and a wheel on each hub turning on its axle.
//
// The chain of bodies the record describes, hull -> shaft -> hub -> wheel, does not hold together in the
// iterative solver at a vehicle's solver iterations. Measured on the armoured car (14 iterations): at rest
// the shaft's roll, locked hard, gave 1.3 degrees and the hull leaned; in a turn at full lock from 15 m/s the
// wheels' axles tilted up to 30 degrees out of their planes (still 10 at 40 iterations). So, as the road
// wheels do, the shaft leaves the physics and the travel moves down to the wheels:
//  - the hub is a body on a hinge to the hull about the vertical, and the wheel rides a sprung slider on the
//    hub, so no body hangs more than two joints from the hull; in that same turn the axles stay within about
//    a degree and a half of their planes (within one with the car's larger hubs);
//  - the shaft is a look across the group, and its mass rides with the hubs (half each), which makes the
//    middle body of each chain heavier than the wheel it carries;
//  - the shaft's vertical spring is shared by the two wheels' sliders (half its spring and damper each, the
//    same stiffness for the axle moving up and down); the roll of the axle is then held by those same two
//    springs (Sus_Vertical_Spring x Wheel_Distance^2 / 4 per radian), and the record's torsion fields
//    (Sus_Torsion_*) and the shaft's collider radius have no part.
//
// The group is turned to the running gear's axes like every group (+X up, +Y left, +Z forward); the record's
// offsets are named in the hull's axes (Y up, Z forward, X to the side, outward). The shaft's look sits at
// (Sus_Anchor_Offset_Y up, Sus_Anchor_Offset_Z forward).
//  - A hub per side at Hub_Distance / 2 to the side (Hub_Offset_Y up, Hub_Offset_Z forward): a body of
//  Hub_Mass
//    + Shaft_Mass / 2 on the reinforcement layer (its sphere of Hub_Collider_Radius gives it its inertia and
//    touches nothing), on a hinge to the hull about the vertical whose pivot (the kingpin) is
//    Hub_Anchor_Offset_X further out and Hub_Anchor_Offset_Z forward. The hinge's spring (Hub_Spring, per
//    degree) pulls it to the steering angle, with a damper that makes it about critically damped on what it
//    turns. With Steer_Flag the hub carries a Steer_Wheel_CS (Max_Angle, Rotation_Speed, Reverse -1 with
//    Reverse_Flag) that moves the spring's target; without, it holds straight ahead.
//  - A wheel per side at Wheel_Distance / 2 to the side (Wheel_Offset_Y up, Wheel_Offset_Z forward), a direct
//    child of the group like every wheel, on layer 9 with a sphere of Wheel_Radius. Its configurable joint to
//    its hub: the travel (linear X, up) within +-Sus_Vertical_Range, the spin about its axle (local Y,
//    outward on both sides) free, the rest locked. A Drive_Wheel_CS with Drive_Wheel, else free to roll (its
//    spin cap raised well above any road speed).
// Steered springs stiff enough to carry a vehicle are the solver's implicit springs; a much softer one would
// be its explicit, weakened spring and let the wheels rest on their limits. A wheel's look is a tyre of its
// full radius: a steered wheel rolls on its own surface, not on a track.

namespace Brackenfold::Oakrun::Builder {

namespace {

constexpr float kTyreWidth = 0.3f;
constexpr float kFreeWheelSpin = 300; // rad/s: a free wheel of 0.1 m still rolls at 30 m/s
constexpr float kHubDampingRatio = 0.8f;

// The inertia of a solid sphere about any axis through its centre.
float sphereInertia(float mass, float radius) {
    return 0.4f * mass * radius * radius;
}

} // namespace

void buildSteeredWheels(Context& ctx, Node& group, Create_SteeredWheel_CS& r) {
    Checker check{ctx, group, "Create_SteeredWheel_CS"};
    check.atLeast("Shaft_Mass", r.Shaft_Mass, 0);
    check.atLeast("Sus_Vertical_Range", r.Sus_Vertical_Range, 0);
    check.atLeast("Sus_Vertical_Spring", r.Sus_Vertical_Spring, 0);
    check.atLeast("Sus_Vertical_Damper", r.Sus_Vertical_Damper, 0);
    check.atLeast("Hub_Distance", r.Hub_Distance, 0);
    check.above("Hub_Mass", r.Hub_Mass, 0);
    check.above("Hub_Spring", r.Hub_Spring, 0);
    check.above("Hub_Collider_Radius", r.Hub_Collider_Radius, 0);
    check.atLeast("Wheel_Distance", r.Wheel_Distance, 0);
    check.above("Wheel_Radius", r.Wheel_Radius, 0);
    check.above("Wheel_Mass", r.Wheel_Mass, 0);
    check.atLeast("Max_Angle", r.Max_Angle, 0);
    check.atLeast("Rotation_Speed", r.Rotation_Speed, 0);
    if (r.Max_Angle > 90) {
        ctx.error(group, "Create_SteeredWheel_CS", "Max_Angle",
                  "must be at most 90, not " + number(r.Max_Angle) + ".");
        check.ok = false;
    }
    if (!check.done()) return;

    group.transform().setLocalRotation(groupRotation());

    // The shaft: a look across the group; its mass rides with the hubs.
    Node& shaft = ctx.scene.createNode("Shaft", &group);
    shaft.transform().setLocalPosition({r.Sus_Anchor_Offset_Y, 0, r.Sus_Anchor_Offset_Z});
    addLook(shaft, r.Shaft_Mesh ? r.Shaft_Mesh : Make_Cylinder(0.06f, std::max(r.Hub_Distance, 0.1f)),
            nullptr, r.Shaft_Materials);

    const float hubMass = r.Hub_Mass + 0.5f * r.Shaft_Mass;
    const float kingpinToHub = std::hypot(r.Hub_Anchor_Offset_X, r.Hub_Anchor_Offset_Z);
    const float wheelOut = 0.5f * (r.Wheel_Distance - r.Hub_Distance) - r.Hub_Anchor_Offset_X;
    const float wheelAhead = r.Wheel_Offset_Z - r.Hub_Offset_Z - r.Hub_Anchor_Offset_Z;
    const float turned = sphereInertia(hubMass, r.Hub_Collider_Radius) +
                         hubMass * kingpinToHub * kingpinToHub + sphereInertia(r.Wheel_Mass, r.Wheel_Radius) +
                         r.Wheel_Mass * (wheelOut * wheelOut + wheelAhead * wheelAhead);
    const float hubSpringPerRadian = r.Hub_Spring * Engine::kRad2Deg;
    const float hubDamper = 2 * kHubDampingRatio * std::sqrt(hubSpringPerRadian * turned) * Engine::kDeg2Rad;

    Drive_Wheel_Parent_CS* parent = r.Drive_Wheel ? driveParent(group, r.Wheel_Radius, true) : nullptr;
    const std::shared_ptr<Engine::Mesh> tyre =
        r.Wheel_Mesh ? r.Wheel_Mesh : Make_Cylinder(r.Wheel_Radius, kTyreWidth);
    for (bool left : {true, false}) {
        const float side = sideSign(left);

        // The hub before its wheel: the solver holds the chain better with the bodies in that order.
        Node& hub = ctx.scene.createNode(std::string("Hub_") + sideName(left), &group);
        hub.setLayer(Layer_Settings_CS::Reinforce_Layer);
        hub.transform().setLocalPosition({r.Hub_Offset_Y, side * r.Hub_Distance * 0.5f, r.Hub_Offset_Z});
        auto* hubBody = hub.add<Engine::Body>();
        hubBody->setMass(hubMass);
        hubBody->setSolverIterations(ctx.iterations);
        hub.add<Engine::SphereShape>()->setRadius(r.Hub_Collider_Radius);
        const std::shared_ptr<Engine::Mesh> ownHub = left ? r.Hub_Mesh_L : r.Hub_Mesh_R;
        addLook(hub, ownHub ? ownHub : Make_Box(Vec3{1, 1, 1} * (r.Hub_Collider_Radius * 1.4f)), nullptr,
                r.Hub_Materials);
        auto* kingpin = hub.add<Engine::HingeJoint>();
        kingpin->connectedBody = ctx.hullBody;
        kingpin->anchor = {0, side * r.Hub_Anchor_Offset_X, r.Hub_Anchor_Offset_Z};
        kingpin->axis = {1, 0, 0};          // up: a positive angle steers to the right
        kingpin->secondaryAxis = {0, 0, 1}; // forward
        kingpin->useSpring = true;
        kingpin->spring = r.Hub_Spring;
        kingpin->damper = hubDamper;
        kingpin->targetAngle = 0;
        if (r.Steer_Flag) {
            auto* steer = hub.add<Steer_Wheel_CS>();
            steer->Max_Angle = r.Max_Angle;
            steer->Rotation_Speed = r.Rotation_Speed;
            steer->Reverse = r.Reverse_Flag ? -1.0f : 1.0f;
        }

        WheelPlan plan;
        plan.name = std::string("SteeredWheel_") + sideName(left);
        plan.position = {r.Wheel_Offset_Y, side * r.Wheel_Distance * 0.5f, r.Wheel_Offset_Z};
        plan.left = left;
        plan.radius = r.Wheel_Radius;
        plan.mass = r.Wheel_Mass;
        plan.material = &r.Wheel_Collider_Material;
        plan.mesh = tyre;
        plan.meshMaterials = &r.Wheel_Materials;
        Node& wheel = makeWheel(ctx, group, plan);
        auto* slider = wheel.add<Engine::ConfigurableJoint>();
        slider->connectedBody = hubBody;
        slider->axis = {1, 0, 0};          // the travel
        slider->secondaryAxis = {0, 1, 0}; // the axle
        slider->linearX.motion =
            r.Sus_Vertical_Range > 0 ? Engine::AxisMotion::Limited : Engine::AxisMotion::Locked;
        slider->linearX.lower = -r.Sus_Vertical_Range;
        slider->linearX.upper = r.Sus_Vertical_Range;
        slider->linearX.spring = 0.5f * r.Sus_Vertical_Spring;
        slider->linearX.damper = 0.5f * r.Sus_Vertical_Damper;
        slider->angularY.motion = Engine::AxisMotion::Free;
        if (parent)
            addDrive(wheel, left, parent);
        else
            wheel.get<Engine::Body>()->setMaxAngularSpeed(kFreeWheelSpin);
    }
}

} // namespace Brackenfold::Oakrun::Builder
