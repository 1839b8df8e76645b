/*
 * Turns the readings of two joysticks into the drive controller's side demands, brake rate and
 * flags. Drive_Input reads the sticks, Set_Values chooses between stopping, straight driving, a
 * turn on the spot and a brake turn, and Brake_Turn writes the last of these. Forward is negative
 * on the left side and positive on the right, so equal signs on both sides turn the tank on the
 * spot.
 */
#include "game/input/Drive_Control_Input_02_Keyboard_Pressing_CS.h"

#include "engine/core/Log.h"
#include "engine/ui/Joystick.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

void Drive_Control_Input_02_Keyboard_Pressing_CS::Drive_Input() {
    if (!controlScript) return;
    Game_Controller_CS* controller = Game_Controller_CS::Instance.get();
    Engine::Joystick* verticalStick = controller ? controller->Vertical_Joystick.get() : nullptr;
    Engine::Joystick* horizontalStick = controller ? controller->Horizontal_Joystick.get() : nullptr;
    // This runs for every fresh demand, so the flag limits the warning to one per component.
    if ((!verticalStick || !horizontalStick) && !missingJoystickLogged) {
        missingJoystickLogged = true;
        log().warning(!controller
                          ? "'Game_Controller_CS' is not found in the scene; the tank cannot be driven."
                          : "The drive joysticks are not assigned in the 'Game_Controller_CS'.");
    }
    vertical = verticalStick ? verticalStick->vertical() : 0.0f;
    horizontal = horizontalStick ? horizontalStick->horizontal() : 0.0f;
    Set_Values();
}

void Drive_Control_Input_02_Keyboard_Pressing_CS::Set_Values() {
    Drive_Control_CS& drive = *controlScript;
    if (vertical == 0 && horizontal == 0) { // stopping
        drive.L_Input_Rate = 0;
        drive.R_Input_Rate = 0;
        drive.Turn_Brake_Rate = 0;
        drive.Pivot_Turn_Flag = false;
        drive.Stop_Flag = true;
        return;
    }
    drive.Stop_Flag = false;

    if (horizontal == 0) { // straight
        drive.Turn_Brake_Rate = 0;
        drive.L_Input_Rate = -vertical;
        drive.R_Input_Rate = vertical;
        drive.Pivot_Turn_Flag = false;
        return;
    }

    // With horizontal 0.5 and Pivot_Turn_Rate 0.4, both sides get -0.2. Above that speed rate the
    // case falls through to Brake_Turn with vertical 0, where only the brake rate acts.
    if (drive.Allow_Pivot_Turn && vertical == 0 && drive.Speed_Rate <= drive.Pivot_Turn_Rate) {
        // On the spot: a right turn drives the left side forward and the right side backward.
        const float p = horizontal * drive.Pivot_Turn_Rate;
        drive.L_Input_Rate = -p;
        drive.R_Input_Rate = -p;
        drive.Turn_Brake_Rate = 0;
        drive.Pivot_Turn_Flag = true;
        return;
    }

    // Without turns on the spot a pure turn demand drives forward while turning.
    if (!drive.Allow_Pivot_Turn && vertical == 0) vertical = 1;
    drive.Pivot_Turn_Flag = false;
    Brake_Turn();
}

void Drive_Control_Input_02_Keyboard_Pressing_CS::Brake_Turn() {
    Drive_Control_CS& drive = *controlScript;
    if (horizontal < 0) { // left turn: the left side is braked
        drive.L_Input_Rate = 0;
        drive.R_Input_Rate = vertical;
    } else {
        drive.R_Input_Rate = 0;
        drive.L_Input_Rate = -vertical;
    }
    // The sign is kept: horizontal -0.3 with vertical 1 gives left 0, right 1 and brake -0.3.
    drive.Turn_Brake_Rate = horizontal;
}

} // namespace Brackenfold::Oakrun
