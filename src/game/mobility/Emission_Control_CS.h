#pragma once

#include "engine/core/Curve.h"
#include "engine/physics/Body.h"
#include "engine/scene/Component.h"

#include <string>

namespace Brackenfold::Engine {
class ParticleEffect;
} // namespace Brackenfold::Engine

namespace Brackenfold::Oakrun {

// On an exhaust particle effect: every frame the emission rate (over time or over distance) is
// `Curve`((speed / `Max_Velocity`)²) × `Max_Rate`, the speed being that of a reference rigid body. At set-up
// the particles' start alpha is dimmed by the scene's main light when it is weaker than
// `Standard_Light_Intensity`.
//
// A missing reference body is looked up by the path "parent name/name" below the hull (the first rigid body
// at or above this object); when it cannot be found the whole effect object goes.
class Emission_Control_CS : public Engine::Component {
    OAKRUN_COMPONENT(Emission_Control_CS, Engine::Component)
public:
    Engine::Handle<Engine::Body> Reference_Rigidbody;
    std::string Reference_Name;
    std::string Reference_Parent_Name;
    float Max_Velocity = 7; // speed at which the curve's input reaches 1
    int Emission_Type = 1;  // 0 rate over time, 1 rate over distance, anything else: nothing
    Engine::Curve Curve;    // the squared speed ratio to a factor of Max_Rate
    float Max_Rate = 2;     // emission rate at a curve value of 1
    bool Adjsut_Alpha = true;
    float Standard_Light_Intensity = 1.4f; // main-light intensity that keeps the full start alpha

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Emission_Control_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Reference_Rigidbody", &Emission_Control_CS::Reference_Rigidbody);
        c.field("Reference_Name", &Emission_Control_CS::Reference_Name);
        c.field("Reference_Parent_Name", &Emission_Control_CS::Reference_Parent_Name);
        c.field("Max_Velocity", &Emission_Control_CS::Max_Velocity, R::above(0));
        c.field("Emission_Type", &Emission_Control_CS::Emission_Type);
        c.field("Curve", &Emission_Control_CS::Curve);
        c.field("Max_Rate", &Emission_Control_CS::Max_Rate, R::atLeast(0));
        c.field("Adjsut_Alpha", &Emission_Control_CS::Adjsut_Alpha);
        c.field("Standard_Light_Intensity", &Emission_Control_CS::Standard_Light_Intensity, R::above(0));
    }

private:
    void Initialize();
    void Adjust_Start_Color_Alpha();

    // The effect holds its emission settings itself, so the effect handle is the emission module too.
    Engine::Handle<Engine::ParticleEffect> thisParticleSystem;
    float rate = 0; // the emission rate being set, refreshed every frame
    float sqrMaxVelocity = 0;
};

} // namespace Brackenfold::Oakrun
