/*
 * Builds one support-wheel group: it checks the record, then makes Num wheels for the left side
 * and Num for the right. If a check fails, the group is left without wheels. A static group still
 * gets its wheels, but no hinges or drive.
 */
#include "builder/Gear_Builders.h"
#include "engine/scene/Node.h"
#include "game/mobility/Create_SupportWheel_CS.h"

// Support wheels (the rollers under the track's top run) turn on hinges about their axles, fixed to the
// hull, Spacing apart along the group's -Z.

namespace Brackenfold::Oakrun::Builder {

void buildSupportWheels(Context& ctx, Node& group, Create_SupportWheel_CS& r) {
    Checker check{ctx, group, "Create_SupportWheel_CS"};
    check.count("Num", r.Num, kMostWheels);
    check.atLeast("Spacing", r.Spacing, 0);
    check.above("Wheel_Radius", r.Wheel_Radius, 0);
    check.above("Wheel_Mass", r.Wheel_Mass, 0);
    if (!check.done()) return;

    const bool physical = !r.Static_Flag;
    // Stays null when Drive_Wheel is off or the group is static; addDrive below then gets that
    // null for each physical wheel.
    Drive_Wheel_Parent_CS* parent =
        r.Drive_Wheel && physical ? driveParent(group, r.Wheel_Radius, true) : nullptr;
    const std::shared_ptr<Engine::Mesh> look = wheelMesh(r.Wheel_Mesh, r.Wheel_Radius, Wheel_Style::Support);
    for (bool left : {true, false}) {
        for (int i = 0; i < r.Num; ++i) {
            // Wheel i sits i * Spacing behind the group's origin and half of Wheel_Distance to its
            // side: with Spacing 0.8 and Wheel_Distance 2, the third wheel (i = 2) has Z -1.6 and
            // lies 1 from the centre line.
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

} // namespace Brackenfold::Oakrun::Builder
