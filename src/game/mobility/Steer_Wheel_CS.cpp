/*
 * Steers one wheel by moving the target of its hinge spring, not by turning the node itself.
 * Set-up finds the joint and the drive controller, then adds one input strategy to the node. Each
 * driven frame the strategy is asked first, so that the demand it leaves in Horizontal_Input is
 * the one the steering step uses. The angle kept here, not the joint's real one, is the state that
 * carries over between frames.
 */
#include "game/mobility/Steer_Wheel_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/input/Steer_Wheel_Input_00_Base_CS.h"
#include "game/input/Steer_Wheel_Input_01_Mouse_CS.h"
#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

namespace {
constexpr int kPlayerInput = 1;
constexpr int kAIInput = 10;
} // namespace

Steer_Wheel_Input_00_Base_CS* Steer_Wheel_CS::Input_Script() const {
    return inputScript.get();
}

void Steer_Wheel_CS::onBegin() {
    Initialize();
}

void Steer_Wheel_CS::Initialize() {
    thisHingeJoint = node().get<Engine::HingeJoint>();
    driveControlScript = node().findInParents<Drive_Control_CS>();
    const char* missing = !thisHingeJoint ? "HingeJoint" : !driveControlScript ? "Drive_Control_CS" : nullptr;
    if (missing) {
        log().error(std::string("'") + missing + "' is not found for the steered wheel '" + node().path() +
                    "'; it does not steer.");
        setEnabled(false);
        return;
    }
    // Spring and damper are taken from the joint as it was set up, because every steering step
    // writes them back along with the new target.
    jointSpring = {thisHingeJoint->spring, thisHingeJoint->damper, thisHingeJoint->targetAngle};
    if (inputType != kAIInput) inputType = kPlayerInput;
    Set_Input_Script(inputType);
    if (inputScript) inputScript->Prepare(this);
}

void Steer_Wheel_CS::Set_Input_Script(int type) {
    Engine::Component* added = nullptr;
    switch (type) {
    case kPlayerInput: added = node().add<Steer_Wheel_Input_01_Mouse_CS>(); break;
    case kAIInput:
        if (AI_Input_Class) added = node().add(*AI_Input_Class);
        break;
    default: break;
    }
    // The result is null when no strategy was added or when the added class is not a steer
    // strategy; set-up and the frame update both test for that.
    inputScript = dynamic_cast<Steer_Wheel_Input_00_Base_CS*>(added);
}

void Steer_Wheel_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    if (!isSelected && inputType != kAIInput) return;
    const Drive_Control_CS* drive = driveControlScript.get();
    if (!drive || drive->Stop_Flag) return; // no drive demand: the wheels keep their angle
    if (Steer_Wheel_Input_00_Base_CS* strategy = inputScript.get()) strategy->Get_Input();
    Steer();
}

void Steer_Wheel_CS::Steer() {
    // A demand of -0.5 with a Max_Angle of 35 gives a target of -17.5 degrees.
    const float target = Max_Angle * Horizontal_Input;
    const float step = Rotation_Speed * time().deltaTime();
    // The turn still to go, the short way round, in (-180, 180].
    const float d = Engine::deltaAngle(currentAng, target);
    // Within one step the angle lands exactly on the target, so it cannot swing past it. Otherwise
    // it heads for the current angle plus the turn still to go, not for the target itself: from
    // 170 to -170 that is 190, 20 degrees away instead of 340.
    if (-step < d && d < step)
        currentAng = target;
    else
        currentAng = Engine::moveTowards(currentAng, currentAng + d, step);

    Engine::HingeJoint* joint = thisHingeJoint.get();
    if (!joint) return;
    jointSpring.targetPosition = currentAng * Reverse;
    joint->spring = jointSpring.spring;
    joint->damper = jointSpring.damper;
    joint->targetAngle = jointSpring.targetPosition;
}

void Steer_Wheel_CS::Get_AI_CS() {
    // The strategy is chosen once, at set-up, so this must arrive before then for the AI's class
    // to be added.
    inputType = kAIInput;
}

void Steer_Wheel_CS::Selected(bool selected) {
    isSelected = selected;
}

void Steer_Wheel_CS::MainBody_Destroyed_Linkage() {
    // The joint keeps its last target; the strategy stays but nobody calls it any more.
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
