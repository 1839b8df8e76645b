/*
 * Drives one particle effect's emission from the speed of a physics body. Set-up resolves the
 * effect and the body, squares the top speed once and may dim the start colour; each unpaused
 * frame then turns the body's current speed into a rate. The two lookups fail differently: without
 * an effect only this component goes, without a body its whole object does.
 */
#include "game/mobility/Emission_Control_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Main_Light_Control_CS.h"

namespace Brackenfold::Oakrun {

void Emission_Control_CS::onBegin() {
    Initialize();
}

void Emission_Control_CS::Initialize() {
    Engine::ParticleEffect* effect = node().get<Engine::ParticleEffect>();
    if (!effect) {
        log().warning("'ParticleEffect' is not found in the '" + node().path() + "'.");
        scene().destroy(*this);
        return;
    }
    thisParticleSystem = effect;
    rate = effect->rateOverDistance;
    // Squared once here, so a later change to Max_Velocity does not reach the frame update.
    sqrMaxVelocity = Max_Velocity * Max_Velocity;

    // An assigned body takes precedence; the lookup needs both names.
    if (!Reference_Rigidbody && !Reference_Name.empty() && !Reference_Parent_Name.empty()) {
        if (const Engine::Body* hull = node().findInParents<Engine::Body>()) {
            std::string path = Reference_Parent_Name;
            path.append("/").append(Reference_Name);
            if (const Engine::Transform* found = hull->node().transform().find(path))
                Reference_Rigidbody = found->node().get<Engine::Body>();
        }
    }
    if (!Reference_Rigidbody) {
        std::string text = "'Reference_Rigidbody' is not assigned in ";
        text.append(node().name()).append(" in ").append(transform().root().node().name());
        log().warning(text);
        scene().destroy(node());
        return;
    }
    if (Adjsut_Alpha) Adjust_Start_Color_Alpha();
}

void Emission_Control_CS::Adjust_Start_Color_Alpha() {
    const Main_Light_Control_CS* control = Main_Light_Control_CS::Instance.get();
    if (!control) return;
    const Engine::Light* light = control->Main_Light.get();
    Engine::ParticleEffect* effect = thisParticleSystem.get();
    if (!light || !effect) return;
    // A standard of 0 (or less) would divide by nothing: the colour is left as authored then.
    if (!(Standard_Light_Intensity > 0)) return;
    // An intensity of 0.7 against a standard of 1.4 halves the alpha, while a brighter light is
    // capped at 1. The factor multiplies the current alpha, so a second call would dim it again.
    const float k = Engine::clamp(light->intensity / Standard_Light_Intensity, 0, 1);
    effect->startColor.a *= k;
}

void Emission_Control_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const Engine::Body* body = Reference_Rigidbody.get();
    Engine::ParticleEffect* effect = thisParticleSystem.get();
    if (!body || !effect) return;
    // A speed at rest over a top speed of 0 reads as NaN, which the curve takes as its start; any speed
    // over it reads as infinite, the curve's end.
    const float x = Engine::lengthSquared(body->velocity()) / sqrMaxVelocity;
    // At 3.5 with a top speed of 7 the curve is read at 12.25 / 49 = 0.25, not at 0.5.
    rate = Curve.evaluate(x) * Max_Rate;
    switch (Emission_Type) {
    case 0: effect->rateOverTime = rate; break;
    case 1: effect->rateOverDistance = rate; break;
    default: break;
    }
}

} // namespace Brackenfold::Oakrun
