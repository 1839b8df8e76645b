#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

#include <vector>

namespace Brackenfold::Engine {
class Body;
}

namespace Brackenfold::Oakrun {

class Bullet_Generator_CS;
class Cannon_Fire_Input_00_Base_CS;
class Recoil_Brake_CS;

// The trigger of one cannon, on the cannon-base object. While the cannon is loaded and its tank is the
// selected one (or AI-driven) it asks its fire strategy every frame; a shot (Fire) tells every shell
// generator below it and every recoil brake of its turret to act, kicks the hull back along the cannon's
// aim with an impulse of Recoil_Force, and starts the reload: Loading_Count rises by the frame time from 0
// to Reload_Time, and then the cannon is loaded again with its firing direction flipped between 1 and 2
// (the barrel of a twin cannon that fires next).
class Cannon_Fire_CS : public Engine::Component {
    OAKRUN_COMPONENT(Cannon_Fire_CS, Engine::Component)
public:
    float Reload_Time = 2;
    float Recoil_Force = 5000;
    float Loading_Count = 0;
    bool Is_Loaded = true;

    // One shot; it does not check Is_Loaded itself (the strategy is asked only while loaded). A shot while
    // a reload runs starts that reload again.
    void Fire();

    // Receivers.
    void Get_AI_CS();
    void Selected(bool isSelected);
    void Turret_Destroyed_Linkage();

    int Direction() const { return direction; }
    int Shots_Fired = 0; // for the run report
    Cannon_Fire_Input_00_Base_CS* Input_Script() const;

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Cannon_Fire_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Reload_Time", &Cannon_Fire_CS::Reload_Time, R::atLeast(0));
        c.field("Recoil_Force", &Cannon_Fire_CS::Recoil_Force);
        c.field("Loading_Count", &Cannon_Fire_CS::Loading_Count);
        c.field("Is_Loaded", &Cannon_Fire_CS::Is_Loaded);
        c.receive<&Cannon_Fire_CS::Get_AI_CS>("Get_AI_CS");
        c.receive<&Cannon_Fire_CS::Selected>("Selected");
        c.receive<&Cannon_Fire_CS::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
    }

private:
    Engine::Routine Reload();

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::Body> bodyRigidbody;
    int direction = 1;
    std::vector<Engine::Handle<Bullet_Generator_CS>> bulletGeneratorScripts;
    std::vector<Engine::Handle<Recoil_Brake_CS>> recoilScripts;
    Engine::Handle<Cannon_Fire_Input_00_Base_CS> inputScript;
    bool isAI = false;
    bool isSelected = false;
};

} // namespace Brackenfold::Oakrun
