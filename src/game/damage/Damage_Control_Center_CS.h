#pragma once

#include "engine/core/Vec.h"
#include "engine/data/TemplateRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/damage/TurretDamageControlProp.h"

#include <vector>

namespace Brackenfold::Oakrun {

// The hit points of one tank, on the hull object (the object with the hull's rigid body): the hull, each
// turret and the two tracks. The damage parts pass every hit here with its kind and index; a hit below the
// part's threshold deals nothing, and a part whose hit points run out is destroyed:
//   - a turret: its effect, "Turret_Destroyed_Linkage" from its base, and, if it blows off, a body of its
//     own thrown up off the hull; losing turret 0 destroys the whole tank;
//   - the hull: the tank root is tagged "Finish", every turret is destroyed, the destroyed effect appears,
//     "MainBody_Destroyed_Linkage" goes out from the tank root and the hull's constraints come off one
//     physics step later. It happens once; a dead tank takes no more damage and sends nothing;
//   - a track: "Track_Destroyed_Linkage" from the hull; a static or scroll track then repairs itself once
//     the tank has stood still for Track_Repairing_Time seconds ("Track_Repaired_Linkage").
class Damage_Control_Center_CS : public Engine::Component {
    OAKRUN_COMPONENT(Damage_Control_Center_CS, Engine::Component)
public:
    float MainBody_HP = 1000;
    float Left_Track_HP = 1000;
    float Right_Track_HP = 1000;
    float MainBody_Damage_Threshold = 100;
    float Track_Damage_Threshold = 50;
    bool Repairable_Track = true;
    float Track_Repairing_Time = 20;
    float Track_Repairing_Velocity_Limit = 0.5f; // hull speed in m/s above which the repair starts over
    Engine::TemplateRef Destroyed_Effect;
    Engine::Vec3 Destroyed_Effect_Offset{0, 0, 0}; // along the hull's right, up and forward axes
    int Turret_Num = 1;                            // as the template says; the entries themselves count
    std::vector<TurretDamageControlProp> Turret_Props{TurretDamageControlProp{}}; // index 0: the main turret
    float Initial_Body_HP = 0;
    float Initial_Turret_HP = 0;
    float Initial_Left_Track_HP = 0;
    float Initial_Right_Track_HP = 0;

    // Kinds of hit.
    static constexpr int MainBody_Type = 0;
    static constexpr int Turret_Type = 1;
    static constexpr int Physics_Track_Type = 2;
    static constexpr int Track_Collider_Type = 3;

    // type 0 hull, 1 turret `index`, 2 or 3 track `index` (0 left, 1 right). True exactly when this hit
    // destroyed the part; hits of other kinds or indices, and every hit on a dead tank, do nothing.
    bool Receive_Damage(float damage, int type, int index);

    // Multiplies the hull's and every turret's hit points (not the tracks'), and their initial values when
    // the set-up has recorded them already, so that the initial values always include the multiplier.
    void Apply_Defence_Multiplier(float multiplier);

    bool Is_Dead() const { return isDead; }

    // The battle's tally for the run report: shells from other tanks that damaged this tank (each shell
    // once), and shells of this tank that damaged another.
    int Hits_Taken = 0;
    int Hits_Given = 0;

    // The one warning a damage part writes when it finds no centre on its object or above it.
    static void Report_Missing_Center(const Engine::Component& part);

    void Selected(bool isSelected);

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Damage_Control_Center_CS>& c) {
        using R = Engine::FieldRange;
        using S = Damage_Control_Center_CS;
        c.field("MainBody_HP", &S::MainBody_HP);
        c.field("Left_Track_HP", &S::Left_Track_HP);
        c.field("Right_Track_HP", &S::Right_Track_HP);
        c.field("MainBody_Damage_Threshold", &S::MainBody_Damage_Threshold, R::atLeast(0));
        c.field("Track_Damage_Threshold", &S::Track_Damage_Threshold, R::atLeast(0));
        c.field("Repairable_Track", &S::Repairable_Track);
        c.field("Track_Repairing_Time", &S::Track_Repairing_Time, R::atLeast(0));
        c.field("Track_Repairing_Velocity_Limit", &S::Track_Repairing_Velocity_Limit, R::atLeast(0));
        c.field("Destroyed_Effect", &S::Destroyed_Effect);
        c.field("Destroyed_Effect_Offset", &S::Destroyed_Effect_Offset);
        c.field("Turret_Num", &S::Turret_Num, R::atLeast(0));
        c.field("Turret_Props", &S::Turret_Props);
        c.field("Initial_Body_HP", &S::Initial_Body_HP);
        c.field("Initial_Turret_HP", &S::Initial_Turret_HP);
        c.field("Initial_Left_Track_HP", &S::Initial_Left_Track_HP);
        c.field("Initial_Right_Track_HP", &S::Initial_Right_Track_HP);
        c.receive<&S::Selected>("Selected");
    }

private:
    bool MainBody_Damaged(float damage);
    bool Turret_Damaged(float damage, int index);
    bool Track_Damaged(float damage, int index);
    void MainBody_Destroyed();
    void Turret_Destroyed(std::size_t index);
    void Blow_Off_Turret(Engine::Node& turretBase, float mass);
    void Track_Destroyed(bool isLeft);
    bool Has_Repairable_Track() const;
    // Makes the wreck an obstacle that other tanks' paths go round (a capsule that carves the navigation
    // mesh). The navigation mesh is not part of the game yet; this is where the obstacle is added.
    void Add_Navigation_Obstacle();
    Engine::Routine Release_Constraints();
    Engine::Routine Track_Repairing(bool isLeft);
    float& Track_HP(bool isLeft) { return isLeft ? Left_Track_HP : Right_Track_HP; }

    bool isDead = false;
    bool isPrepared = false; // the set-up has recorded the initial hit points
};

} // namespace Brackenfold::Oakrun
