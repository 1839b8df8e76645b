#include "builder/Gear_Builders.h"
#include "builder/Procedural_Mesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"

// Sprocket and idler wheels turn on hinges about their axles, fixed to the hull, at the end of an optional
// fixed arm. A record with Drive_Wheel gives every wheel a Drive_Wheel_CS and the group a
// Drive_Wheel_Parent_CS with the record's radius. With Static_Flag the wheels are looks only.

namespace Brackenfold::Oakrun::Builder {

namespace {

template <class Record>
void buildEndWheels(Context& ctx, Node& group, Record& r, const char* cls, const char* wheelName,
                    const char* armName, Wheel_Style style) {
    Checker check{ctx, group, cls};
    check.above("Wheel_Radius", r.Wheel_Radius, 0);
    check.above("Wheel_Mass", r.Wheel_Mass, 0);
    if (r.Arm_Flag) check.atLeast("Arm_Length", r.Arm_Length, 0);
    if (!check.done()) return;

    const bool physical = !r.Static_Flag;
    Drive_Wheel_Parent_CS* parent =
        r.Drive_Wheel && physical ? driveParent(group, r.Wheel_Radius, true) : nullptr;
    const std::shared_ptr<Engine::Mesh> look = wheelMesh(r.Wheel_Mesh, r.Wheel_Radius, style);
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

} // namespace

void buildSprocketWheels(Context& ctx, Node& group, Create_SprocketWheel_CS& r) {
    buildEndWheels(ctx, group, r, "Create_SprocketWheel_CS", "SprocketWheel", "SprocketArm",
                   Wheel_Style::Sprocket);
}

void buildIdlerWheels(Context& ctx, Node& group, Create_IdlerWheel_CS& r) {
    buildEndWheels(ctx, group, r, "Create_IdlerWheel_CS", "IdlerWheel", "IdlerArm", Wheel_Style::Idler);
}

} // namespace Brackenfold::Oakrun::Builder
