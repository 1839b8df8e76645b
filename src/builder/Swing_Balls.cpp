#include "builder/Gear_Builders.h"
#include "builder/Procedural_Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/mobility/Create_SwingBall_CS.h"

// Swing balls: light sprung balls along each side (the sides Distance apart), Num of them Spacing apart along
// the group's -Z from its origin, or, with Set_Individually, where Pos_Array puts them: entry i is the left
// ball's place from the group's origin in the hull's axes (x to the right, so negative on the left, y up,
// z forward) and the right ball mirrors it across; balls beyond the entries take their place in the row.
// Each ball is a body of Mass (gravity only with Gravity) with a sphere of Radius on layer Layer, on a
// configurable joint to the hull at its place: up and down (linear X) within +-Range, sprung with Spring and
// Damper (N/m, N s/m), rolling about the axis across the hull (angular Y) free, the rest locked, so a track
// running over it turns it instead of dragging on it.

namespace Brackenfold::Oakrun::Builder {

void buildSwingBalls(Context& ctx, Node& group, Create_SwingBall_CS& r) {
    Checker check{ctx, group, "Create_SwingBall_CS"};
    check.count("Num", r.Num, kMostWheels);
    check.atLeast("Spacing", r.Spacing, 0);
    check.above("Mass", r.Mass, 0);
    check.above("Radius", r.Radius, 0);
    check.atLeast("Range", r.Range, 0);
    check.atLeast("Spring", r.Spring, 0);
    check.atLeast("Damper", r.Damper, 0);
    if (r.Layer < 0 || r.Layer > 31) {
        ctx.error(group, "Create_SwingBall_CS", "Layer",
                  "must be from 0 to 31, not " + std::to_string(r.Layer) + ".");
        check.ok = false;
    }
    if (!check.done()) return;

    const std::shared_ptr<Engine::Mesh> look = Make_Cylinder(r.Radius, r.Radius * 2, 12);
    for (bool left : {true, false}) {
        for (int i = 0; i < r.Num; ++i) {
            // In the group's axes: X up, Y to the left, Z forward.
            Vec3 at{0, sideSign(left) * r.Distance * 0.5f, -static_cast<float>(i) * r.Spacing};
            if (r.Set_Individually && i < static_cast<int>(r.Pos_Array.size())) {
                const Vec3 p = r.Pos_Array[i];
                at = {p.y, left ? -p.x : p.x, p.z};
            }
            Node& ball = ctx.scene.createNode(
                std::string("SwingBall_") + sideName(left) + "_" + std::to_string(i + 1), &group);
            ball.setLayer(r.Layer);
            ball.transform().setLocalPlacement(at, wheelRotation(left));
            auto* body = ball.add<Engine::Body>();
            body->setMass(r.Mass);
            body->setUseGravity(r.Gravity);
            body->setSolverIterations(ctx.iterations);
            auto* sphere = ball.add<Engine::SphereShape>();
            sphere->setRadius(r.Radius);
            applyMaterial(*sphere, r.Collider_Material);
            addLook(ball, look, nullptr, {});
            auto* joint = ball.add<Engine::ConfigurableJoint>();
            joint->connectedBody = ctx.hullBody;
            joint->axis = {1, 0, 0};          // up and down
            joint->secondaryAxis = {0, 1, 0}; // across: the roll
            joint->linearX.motion = r.Range > 0 ? Engine::AxisMotion::Limited : Engine::AxisMotion::Locked;
            joint->linearX.lower = -r.Range;
            joint->linearX.upper = r.Range;
            joint->linearX.spring = r.Spring;
            joint->linearX.damper = r.Damper;
            joint->angularY.motion = Engine::AxisMotion::Free;
        }
    }
}

} // namespace Brackenfold::Oakrun::Builder
