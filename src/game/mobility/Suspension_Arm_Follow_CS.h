#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <vector>

namespace Brackenfold::Oakrun {

// On a road-wheel group assembled by the tank builder. The wheels ride on sprung sliders of their own, so
// the suspension arms are visual objects: every frame each arm turns about the group's Y axis to point
// from its pivot at its wheel, so that its local Y angle is the arm angle the suspension would have.
class Suspension_Arm_Follow_CS : public Engine::Component {
    OAKRUN_COMPONENT(Suspension_Arm_Follow_CS, Engine::Component)
public:
    std::vector<Engine::Handle<Engine::Node>> Arms;   // children of this group
    std::vector<Engine::Handle<Engine::Node>> Wheels; // the wheel of each arm, children of this group
    std::vector<Engine::Vec3> Pivots;                 // each arm's pivot, in the group's axes

    // Points every arm at its wheel now.
    void Follow_Wheels();

    void onBegin() override { Follow_Wheels(); }
    void onFrame() override { Follow_Wheels(); }

    static void describe(Engine::ClassBuilder<Suspension_Arm_Follow_CS>& c) {
        c.field("Arms", &Suspension_Arm_Follow_CS::Arms);
        c.field("Wheels", &Suspension_Arm_Follow_CS::Wheels);
        c.field("Pivots", &Suspension_Arm_Follow_CS::Pivots);
    }
};

} // namespace Brackenfold::Oakrun
