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
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Suspension_Arm_Follow_CS.h"

// A chain of hinges hull -> arm -> wheel does not converge in the iterative solver (the heavy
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

namespace Brackenfold::Oakrun::Builder {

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
    const std::shared_ptr<Engine::Mesh> wheelLook =
        wheelMesh(r.Wheel_Mesh, r.Wheel_Radius, Wheel_Style::Road);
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

} // namespace Brackenfold::Oakrun::Builder
