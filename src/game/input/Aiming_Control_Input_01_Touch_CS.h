#pragma once

#include "engine/core/Vec.h"
#include "game/weapons/Aiming_Control_Input_00_Base_CS.h"

namespace Brackenfold::Oakrun {

class Gun_Camera_CS;

// The player's aiming strategy, on the hull beside the aiming hub.
//
// Normal views: the turret-left and turret-right buttons give a turret demand of -1 or 1 (left wins when
// both are held), the cannon-up and cannon-down buttons a cannon demand of -1 (raise) or 1 (lower; up
// wins); on a desktop the arrow keys act as these buttons.
//
// Gun sight: one free finger (on a desktop the mouse with its button held) drags the gun. Each frame's move
// is an amount of turn, not a speed: 0.15 x the move in pixels, over the screen's width (turret) or height
// (cannon, dragging up raises) x 4000, is the demand the drives would follow for one 1/60 s step, and the
// physics steps after the frame turn the gun by that amount once, however many steps the frame has (none
// above 60 frames a second, two at 30). So a drag aims the same at any frame rate, with no frame-rate
// factor. The gun turns at most twice its speed: a frame's amount is held to what rate 2 turns in the
// frame's time (at least one step's), and each step turns at most at rate 2. Zoomed in, the drag aims
// slower: x 0.05 at the narrowest field of view, x 1 at the widest and beyond, linear between.
//
// A frame whose move is longer than 1 % of the screen's width (after the 0.15) is a jump, as when another
// finger takes the first one's place: the drag ends with no turn and starts again from there in the next
// frame. Below 60 frames a second that limit grows with the frame's time (up to 1/30 s's worth), so a fast
// drag is not mistaken for a jump at a low frame rate. Any other number of free fingers than one (a pinch,
// the finger lifted) ends the drag too. A finger on the fire button is not free, so it never disturbs a drag.
//
// The drag's demands reach the hub in the physics steps; the drives read them there. If a drive runs before
// this component within a step, it turns by the amount one step later, still once. Leaving the gun sight,
// or the tank losing the selection, ends the drag and sets both demands to 0, so a tank the player leaves
// does not keep turning.
class Aiming_Control_Input_01_Touch_CS : public Aiming_Control_Input_00_Base_CS {
    OAKRUN_COMPONENT(Aiming_Control_Input_01_Touch_CS, Aiming_Control_Input_00_Base_CS)
public:
    void Get_Input() override;

    // Receiver.
    void Selected(bool isSelected);

    bool Is_Rotating() const { return isRotating; }

    void onStep() override;

    static void describe(Engine::ClassBuilder<Aiming_Control_Input_01_Touch_CS>& c) {
        c.receive<&Aiming_Control_Input_01_Touch_CS::Selected>("Selected");
    }

private:
    void Button_Input();
    void Sight_Input(const Gun_Camera_CS& gunCamera);
    void Stop_Sight_Drive();

    bool isRotating = false;
    Engine::Vec2 previousPos{}; // the dragging finger's position in the last frame, pixels
    bool sightDrive = false;    // the last frame aimed by the sight's drag: the steps write the demands
    Engine::Vec2 pendingAim{};  // turret and cannon turn measured and not yet turned by, in rate x seconds
};

} // namespace Brackenfold::Oakrun
