#pragma once

#include "engine/core/Curve.h"
#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

namespace Brackenfold::Oakrun {

// The recoil of one barrel, on the barrel object. When the cannon fires (Fire_Linkage) and no cycle is
// running, the barrel slides back along its local Z by Motion_Curve(t / Total_Time) x Recoil_Length over
// Total_Time seconds of the frame clock, then returns to where it was. A shot during a cycle shows no
// recoil. Barrel_Type as for the shell generator.
class Recoil_Brake_CS : public Engine::Component {
    OAKRUN_COMPONENT(Recoil_Brake_CS, Engine::Component)
public:
    float Total_Time = 1;
    float Recoil_Length = 0.4f;
    Engine::Curve Motion_Curve; // travel as a fraction of Recoil_Length over normalised time
    int Barrel_Type = 0;

    void Fire_Linkage(int direction);

    // Receivers.
    void Turret_Destroyed_Linkage();

    bool Is_Ready() const { return isReady; }

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Recoil_Brake_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Total_Time", &Recoil_Brake_CS::Total_Time, R::atLeast(0));
        c.field("Recoil_Length", &Recoil_Brake_CS::Recoil_Length);
        c.field("Motion_Curve", &Recoil_Brake_CS::Motion_Curve);
        c.field("Barrel_Type", &Recoil_Brake_CS::Barrel_Type, R::between(0, 2));
        c.receive<&Recoil_Brake_CS::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
    }

private:
    Engine::Routine Recoil();

    bool isReady = true;
    Engine::Handle<Engine::Node> thisTransform;
    Engine::Vec3 initialLocalPosition{};
};

} // namespace Brackenfold::Oakrun
