/*
 * Fires shells from the muzzle node: a fire message that suits this barrel starts a routine that
 * places the muzzle effect, copies the loaded shell template, fills in its damage data and
 * launches it one physics step later. Set_Bullet_Type changes the loaded type and its velocity
 * together, and the routine takes template, attack points and speed from that pair.
 */
#include "game/weapons/Bullet_Generator_CS.h"

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/scene/Scene.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/weapons/Bullet_Control_CS.h"

namespace Brackenfold::Oakrun {

void Bullet_Generator_CS::onBegin() {
    thisTransform = node().handle();
    // Only the two kinds exist; anything else loads AP.
    Set_Bullet_Type(Initial_Bullet_Type == 1 ? 1 : 0);
}

void Bullet_Generator_CS::Set_Bullet_Type(int type) {
    currentBulletType = type;
    Current_Bullet_Velocity = type == 0 ? Initial_Velocity : Initial_Velocity_HE;
}

void Bullet_Generator_CS::Switch_Bullet_Type() {
    Set_Bullet_Type(currentBulletType == 0 ? 1 : 0);
}

// Type 0 answers to any direction, the others only to their own number: on direction 2 a type 1
// barrel stays silent.
void Bullet_Generator_CS::Fire_Linkage(int direction) {
    if (Barrel_Type == 0 || Barrel_Type == direction) startRoutine(Launch());
}

Engine::Routine Bullet_Generator_CS::Launch() {
    const Engine::Transform& muzzle = node().transform();
    if (MuzzleFire_Object && MuzzleFire_Object->root())
        scene().copy(*MuzzleFire_Object->root(), muzzle.position(), muzzle.rotation(), &node());

    const bool ap = currentBulletType == 0;
    const Engine::TemplateRef& prefab = ap ? AP_Bullet_Prefab : HE_Bullet_Prefab;
    const Engine::Node* source = prefab ? prefab->root() : nullptr;
    if (!source) {
        log().error(ap ? "'AP_Bullet_Prefab' is not assigned in the 'Bullet_Generator'."
                       : "'HE_Bullet_Prefab' is not assigned in the 'Bullet_Generator'.");
        co_return;
    }

    Engine::Node& shell =
        scene().copy(*source, muzzle.position() + muzzle.forward() * Offset, muzzle.rotation());
    Bullet_Control_CS* control = shell.get<Bullet_Control_CS>();
    // A handle rather than a pointer, because the shell may be gone by the time the routine
    // resumes after the wait.
    Engine::Handle<Engine::Body> body = shell.get<Engine::Body>();
    if (!control || !body) {
        log().error("The shell template '" + prefab->name() + "' of '" + node().path() + "' needs a " +
                    (control ? "'Body'" : "'Bullet_Control_CS'") + "; no shell is fired.");
        scene().destroyNow(shell);
        co_return;
    }
    control->Attack_Point = ap ? Attack_Point : Attack_Point_HE;
    // Armour-piercing damage scales with the square of impact speed over this value, so it is set
    // from the launch speed: fired at 500 and striking at 250, a shell does a quarter of the
    // damage it would at full speed and the same angle.
    control->Initial_Velocity = Current_Bullet_Velocity;
    control->Life_Time = Life_Time;
    control->Attack_Multiplier = Attack_Multiplier;
    control->Debug_Flag = Debug_Flag;
    // Climbs from the muzzle to the nearest damage centre, which is then credited with the hits;
    // without one Shooter stays empty.
    for (const Engine::Transform* t = &node().transform(); t && !control->Shooter; t = t->parent())
        control->Shooter = t->node().get<Damage_Control_Center_CS>();
    shell.setTag(std::string(Engine::Tags::Finish));
    shell.setLayer(Layer_Settings_CS::Bullet_Layer);

    // Made at rest; launched after one physics step, along its own forward direction at that moment.
    co_await Engine::Wait::nextStep();
    if (Engine::Body* launched = body.get())
        launched->setVelocity(launched->node().transform().forward() * Current_Bullet_Velocity);
}

} // namespace Brackenfold::Oakrun
