#pragma once

#include "engine/data/TemplateRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

namespace Brackenfold::Oakrun {

// A shell generator at the muzzle of one barrel, its forward direction along the bore. When the cannon
// fires (Fire_Linkage) it makes a shell of the loaded kind, armour-piercing (0) or high-explosive (1), from
// that kind's template at Offset metres ahead, hands it its attack value, muzzle speed, life time and
// multiplier, tags it "Finish", puts it on the bullet layer and, one physics step later, launches it along
// its own forward direction at the muzzle speed relative to the ground (the tank's own motion is not added).
//
// Barrel_Type 0 fires on every shot; 1 or 2 only on shots of that firing direction, so the two barrels of a
// twin cannon fire in turn.
class Bullet_Generator_CS : public Engine::Component {
    OAKRUN_COMPONENT(Bullet_Generator_CS, Engine::Component)
public:
    Engine::TemplateRef AP_Bullet_Prefab;
    Engine::TemplateRef HE_Bullet_Prefab;
    Engine::TemplateRef MuzzleFire_Object;
    float Attack_Point = 500;
    float Attack_Point_HE = 500;
    float Initial_Velocity = 500; // metres per second
    float Initial_Velocity_HE = 500;
    float Life_Time = 5;
    int Initial_Bullet_Type = 0;
    float Offset = 0.5f;
    bool Debug_Flag = false;
    float Attack_Multiplier = 1;
    int Barrel_Type = 0;
    float Current_Bullet_Velocity = 0; // the muzzle speed of the loaded kind
    bool Can_Aim = false; // written by the AI brain: the line from this muzzle to its target is free

    void Fire_Linkage(int direction);
    // AP to HE and back; the muzzle speed follows.
    void Switch_Bullet_Type();

    int Current_Bullet_Type() const { return currentBulletType; }

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Bullet_Generator_CS>& c) {
        using R = Engine::FieldRange;
        c.field("AP_Bullet_Prefab", &Bullet_Generator_CS::AP_Bullet_Prefab);
        c.field("HE_Bullet_Prefab", &Bullet_Generator_CS::HE_Bullet_Prefab);
        c.field("MuzzleFire_Object", &Bullet_Generator_CS::MuzzleFire_Object);
        c.field("Attack_Point", &Bullet_Generator_CS::Attack_Point, R::atLeast(0));
        c.field("Attack_Point_HE", &Bullet_Generator_CS::Attack_Point_HE, R::atLeast(0));
        c.field("Initial_Velocity", &Bullet_Generator_CS::Initial_Velocity, R::above(0));
        c.field("Initial_Velocity_HE", &Bullet_Generator_CS::Initial_Velocity_HE, R::above(0));
        c.field("Life_Time", &Bullet_Generator_CS::Life_Time, R::atLeast(0));
        c.field("Initial_Bullet_Type", &Bullet_Generator_CS::Initial_Bullet_Type);
        c.field("Offset", &Bullet_Generator_CS::Offset);
        c.field("Debug_Flag", &Bullet_Generator_CS::Debug_Flag);
        c.field("Attack_Multiplier", &Bullet_Generator_CS::Attack_Multiplier, R::atLeast(0));
        c.field("Barrel_Type", &Bullet_Generator_CS::Barrel_Type, R::between(0, 2));
        c.field("Current_Bullet_Velocity", &Bullet_Generator_CS::Current_Bullet_Velocity);
        c.field("Can_Aim", &Bullet_Generator_CS::Can_Aim);
        c.receive<&Bullet_Generator_CS::Switch_Bullet_Type>("Switch_Bullet_Type");
    }

private:
    void Set_Bullet_Type(int type);
    Engine::Routine Launch();

    int currentBulletType = 0;
    Engine::Handle<Engine::Node> thisTransform;
};

} // namespace Brackenfold::Oakrun
