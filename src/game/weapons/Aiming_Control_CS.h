#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <vector>

namespace Brackenfold::Oakrun {

class Aiming_Control_Input_00_Base_CS;
class Cannon_Vertical_CS;
class Turret_Horizontal_CS;

// The aiming hub of a tank, on the hull object. It moves nothing itself: it holds the two manual turn
// demands that the player's aiming strategy refreshes every frame, the target an AI brain locks on to, and
// it switches every turret and cannon drive of the tank between following that target and returning to
// rest. The drives read the demands and the target every physics step.
//
// Turret_Turn_Rate: positive turns the turret right (clockwise seen from above). Cannon_Turn_Rate: positive
// lowers the muzzle. Buttons give -1, 0 or 1; a drag in the gun sight gives at most +-2.
class Aiming_Control_CS : public Engine::Component {
    OAKRUN_COMPONENT(Aiming_Control_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> Target_Transform; // aimed at in automatic turning
    float Turret_Turn_Rate = 0;
    float Cannon_Turn_Rate = 0;

    // The AI brain: a target was found or given (every drive starts tracking it), or lost (every drive
    // turns back to rest and then stops).
    void AI_Lock_On(Engine::Node* targetTransform);
    void AI_Lock_Off();

    // Receivers.
    void Get_AI_CS();
    void Selected(bool isSelected);
    void MainBody_Destroyed_Linkage();

    Aiming_Control_Input_00_Base_CS* Input_Script() const;

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Aiming_Control_CS>& c) {
        c.field("Target_Transform", &Aiming_Control_CS::Target_Transform);
        c.field("Turret_Turn_Rate", &Aiming_Control_CS::Turret_Turn_Rate);
        c.field("Cannon_Turn_Rate", &Aiming_Control_CS::Cannon_Turn_Rate);
        c.receive<&Aiming_Control_CS::Get_AI_CS>("Get_AI_CS");
        c.receive<&Aiming_Control_CS::Selected>("Selected");
        c.receive<&Aiming_Control_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
    }

private:
    std::vector<Engine::Handle<Turret_Horizontal_CS>> turretHorizontalScripts;
    std::vector<Engine::Handle<Cannon_Vertical_CS>> cannonVerticalScripts;
    Engine::Handle<Aiming_Control_Input_00_Base_CS> inputScript;
    bool isAI = false;
    bool isSelected = false;
};

} // namespace Brackenfold::Oakrun
