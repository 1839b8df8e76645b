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
#include "game/mobility/Create_RoadWheel_Type89_CS.h"

#include <algorithm>

// Bogies: on each side ParentArm_Num parent arms, ParentArm_Spacing apart along the group's -Z from its
// origin (ParentArm_Offset_Y up); each carries ChildArm_Num child arms centred on it, ChildArm_Spacing apart
// (ChildArm_Offset_Y up from it), and each child arm Wheel_Num small wheels centred on it, Wheel_Spacing
// apart (Wheel_Offset_Y up from it); the sides are Distance apart.
//
// A parent arm is a body (a box on the reinforcement layer gives it its inertia and touches nothing) on a
// configurable joint to the hull at its centre: the travel (linear X, up) within +-ParentArm_LinearLimit,
// sprung with ParentArm_Spring and ParentArm_Damper (N/m, N s/m), and the rocking about the group's Y axis
// within +-ParentArm_AngleLimit degrees, so that its wheels share the load over bumps; the rest locked. Its
// wheels turn on hinges about their axles straight to the parent arm, and the child arms are looks fixed to
// it, their mass riding with it (ParentArm_Mass + ChildArm_Num x ChildArm_Mass). A chain of three bodies
// (hull, parent arm, rocking child arm, wheel) does not converge at a tank's solver iterations: on a small
// tank of 1500 kg on the default bogies its wheels' axles tilted up to 15 degrees out of their planes in a
// brake turn; with two (hull -> parent arm -> wheel, the arm heavier than each wheel it carries) they stay
// within a degree. So a child arm does not rock on its own, and a wheel cannot ride a bump apart from the
// other wheel of its child arm. With the default values the parent arm's stiff spring is the solver's
// implicit one (the arm's mass, a few hundred kilograms, and the hull's lever keep its CFM below the limit).

namespace Brackenfold::Oakrun::Builder {

namespace {
constexpr float kFreeBogieWheelSpin = 300; // rad/s, for wheels without drive
constexpr float kArmThickness = 0.1f;
} // namespace

void buildBogieWheels(Context& ctx, Node& group, Create_RoadWheel_Type89_CS& r) {
    Checker check{ctx, group, "Create_RoadWheel_Type89_CS"};
    check.count("ParentArm_Num", r.ParentArm_Num, kMostWheels);
    check.count("ChildArm_Num", r.ChildArm_Num, kMostWheels);
    check.count("Wheel_Num", r.Wheel_Num, kMostWheels);
    check.atLeast("ParentArm_Spacing", r.ParentArm_Spacing, 0);
    check.above("ParentArm_Mass", r.ParentArm_Mass, 0);
    check.atLeast("ParentArm_LinearLimit", r.ParentArm_LinearLimit, 0);
    check.atLeast("ParentArm_AngleLimit", r.ParentArm_AngleLimit, 0);
    check.atLeast("ParentArm_Spring", r.ParentArm_Spring, 0);
    check.atLeast("ParentArm_Damper", r.ParentArm_Damper, 0);
    check.atLeast("ChildArm_Spacing", r.ChildArm_Spacing, 0);
    check.atLeast("ChildArm_Mass", r.ChildArm_Mass, 0);
    check.atLeast("Wheel_Spacing", r.Wheel_Spacing, 0);
    check.above("Wheel_Mass", r.Wheel_Mass, 0);
    check.above("Wheel_Radius", r.Wheel_Radius, 0);
    if (r.ParentArm_AngleLimit >= 90) {
        ctx.error(group, "Create_RoadWheel_Type89_CS", "ParentArm_AngleLimit",
                  "must be below 90, not " + number(r.ParentArm_AngleLimit) + ".");
        check.ok = false;
    }
    if (check.ok && r.ParentArm_Num * r.ChildArm_Num * r.Wheel_Num > kMostWheels) {
        ctx.error(group, "Create_RoadWheel_Type89_CS", "Wheel_Num",
                  "gives " + std::to_string(r.ParentArm_Num * r.ChildArm_Num * r.Wheel_Num) +
                      " wheels a side with ParentArm_Num and ChildArm_Num; at most " +
                      std::to_string(kMostWheels) + ".");
        check.ok = false;
    }
    if (!check.done()) return;

    Drive_Wheel_Parent_CS* parent = r.Drive_Wheel ? driveParent(group, r.Wheel_Radius, true) : nullptr;
    const std::shared_ptr<Engine::Mesh> wheelLook = wheelMesh(r.Wheel_Mesh, r.Wheel_Radius);
    const float childSpan = r.Wheel_Spacing * static_cast<float>(r.Wheel_Num - 1) + 2 * r.Wheel_Radius;
    const float parentSpan = r.ChildArm_Spacing * static_cast<float>(r.ChildArm_Num - 1) + childSpan;
    const std::shared_ptr<Engine::Mesh> parentLook = Make_Box({kArmThickness, kArmThickness, parentSpan});
    const std::shared_ptr<Engine::Mesh> childLook =
        Make_Box({kArmThickness, kArmThickness * 0.8f, childSpan});
    // Centred offsets of n things `spacing` apart.
    auto centred = [](int i, int n, float spacing) {
        return (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * spacing;
    };

    const std::vector<std::shared_ptr<Engine::Material>> noMaterials;
    for (bool left : {true, false}) {
        const float y = sideSign(left) * r.Distance * 0.5f;
        int wheelIndex = 0;
        for (int p = 0; p < r.ParentArm_Num; ++p) {
            const Vec3 pivot{r.ParentArm_Offset_Y, y, -static_cast<float>(p) * r.ParentArm_Spacing};
            Node& arm = ctx.scene.createNode(
                std::string("ParentArm_") + sideName(left) + "_" + std::to_string(p + 1), &group);
            arm.setLayer(Layer_Settings_CS::Reinforce_Layer);
            arm.transform().setLocalPosition(pivot);
            auto* armBody = arm.add<Engine::Body>();
            armBody->setMass(r.ParentArm_Mass + static_cast<float>(r.ChildArm_Num) * r.ChildArm_Mass);
            armBody->setSolverIterations(ctx.iterations);
            arm.add<Engine::BoxShape>()->setSize({kArmThickness, kArmThickness, parentSpan});
            addLook(arm,
                    left ? (r.ParentArm_L_Mesh ? r.ParentArm_L_Mesh : parentLook)
                         : (r.ParentArm_R_Mesh ? r.ParentArm_R_Mesh : parentLook),
                    left ? r.ParentArm_L_Material : r.ParentArm_R_Material, {});
            auto* joint = arm.add<Engine::ConfigurableJoint>();
            joint->connectedBody = ctx.hullBody;
            joint->axis = {1, 0, 0};          // the travel, up
            joint->secondaryAxis = {0, 1, 0}; // across: angular Y is the rocking
            joint->linearX.motion =
                r.ParentArm_LinearLimit > 0 ? Engine::AxisMotion::Limited : Engine::AxisMotion::Locked;
            joint->linearX.lower = -r.ParentArm_LinearLimit;
            joint->linearX.upper = r.ParentArm_LinearLimit;
            joint->linearX.spring = r.ParentArm_Spring;
            joint->linearX.damper = r.ParentArm_Damper;
            joint->angularY.motion =
                r.ParentArm_AngleLimit > 0 ? Engine::AxisMotion::Limited : Engine::AxisMotion::Locked;
            joint->angularY.lower = -r.ParentArm_AngleLimit;
            joint->angularY.upper = r.ParentArm_AngleLimit;
            for (int c = 0; c < r.ChildArm_Num; ++c) {
                Node& child = ctx.scene.createNode(std::string("ChildArm_") + sideName(left) + "_" +
                                                       std::to_string(p + 1) + "_" + std::to_string(c + 1),
                                                   &arm);
                child.transform().setLocalPosition(
                    {r.ChildArm_Offset_Y, 0, centred(c, r.ChildArm_Num, r.ChildArm_Spacing)});
                addLook(child,
                        left ? (r.ChildArm_L_Mesh ? r.ChildArm_L_Mesh : childLook)
                             : (r.ChildArm_R_Mesh ? r.ChildArm_R_Mesh : childLook),
                        left ? r.ChildArm_L_Material : r.ChildArm_R_Material, {});
            }
            // The arm before its wheels: the solver holds the chain better with the bodies in that order.
            std::vector<Node*> wheels;
            for (int c = 0; c < r.ChildArm_Num; ++c) {
                const float childZ = centred(c, r.ChildArm_Num, r.ChildArm_Spacing);
                for (int w = 0; w < r.Wheel_Num; ++w) {
                    WheelPlan plan;
                    plan.name =
                        std::string("RoadWheel_") + sideName(left) + "_" + std::to_string(++wheelIndex);
                    plan.position = pivot + Vec3{r.ChildArm_Offset_Y + r.Wheel_Offset_Y, 0,
                                                 childZ + centred(w, r.Wheel_Num, r.Wheel_Spacing)};
                    plan.left = left;
                    plan.radius = r.Wheel_Radius;
                    plan.mass = r.Wheel_Mass;
                    plan.material = &r.Wheel_Collider_Material;
                    plan.mesh = wheelLook;
                    plan.meshMaterial = r.Wheel_Material;
                    plan.meshMaterials = &noMaterials;
                    wheels.push_back(&makeWheel(ctx, group, plan));
                }
            }

            for (Node* wheel : wheels) {
                auto* axle = wheel->add<Engine::HingeJoint>();
                axle->connectedBody = armBody;
                axle->axis = {0, 1, 0};
                axle->secondaryAxis = {1, 0, 0};
                if (parent)
                    addDrive(*wheel, left, parent);
                else
                    wheel->get<Engine::Body>()->setMaxAngularSpeed(kFreeBogieWheelSpin);
            }
        }
    }
}

} // namespace Brackenfold::Oakrun::Builder
