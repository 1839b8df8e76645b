/*
 * Runs one cannon's cycle of input, shot and reload. Set-up gathers handles to the hull body, the
 * shell generators, the recoil brakes and the input strategy; each frame the strategy is asked,
 * and it may call Fire. Fire passes the current direction to generators and brakes alike, so both
 * act for the same barrel, and then starts Reload, which blocks further asking through Is_Loaded
 * until it ends.
 */
#include "game/weapons/Cannon_Fire_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "game/weapons/Recoil_Brake_CS.h"

namespace Brackenfold::Oakrun {

namespace {
constexpr const char* kReload = "Reload";
}

Cannon_Fire_Input_00_Base_CS* Cannon_Fire_CS::Input_Script() const {
    return inputScript.get();
}

void Cannon_Fire_CS::onBegin() {
    thisTransform = node().handle();
    bodyRigidbody = node().findInParents<Engine::Body>();
    if (!bodyRigidbody)
        log().warning("'Body' is not found above '" + node().path() + "'; the cannon fires without recoil.");
    bulletGeneratorScripts.clear();
    for (Bullet_Generator_CS* generator : node().findAllInChildren<Bullet_Generator_CS>())
        bulletGeneratorScripts.emplace_back(generator);
    // The brakes are searched from the parent, so those outside this cannon's own branch are found
    // too.
    recoilScripts.clear();
    if (const Engine::Node* turretBase = Engine::nodeOf(node().transform().parent()))
        for (Recoil_Brake_CS* brake : turretBase->findAllInChildren<Recoil_Brake_CS>())
            recoilScripts.emplace_back(brake);
    inputScript = node().get<Cannon_Fire_Input_00_Base_CS>();
    if (Cannon_Fire_Input_00_Base_CS* input = inputScript.get())
        input->Prepare(this);
    else
        log().warning("'Cannon_Fire_Input_CS' is not found in '" + node().path() +
                      "'; the cannon fires only when told to.");
}

void Cannon_Fire_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    if (!Is_Loaded) return;
    if (!isSelected && !isAI) return;
    if (Cannon_Fire_Input_00_Base_CS* input = inputScript.get()) input->Get_Input();
}

void Cannon_Fire_CS::Fire() {
    ++Shots_Fired;
    for (const auto& generator : bulletGeneratorScripts)
        if (generator) generator->Fire_Linkage(direction);
    for (const auto& brake : recoilScripts)
        if (brake) brake->Fire_Linkage(direction);
    if (Engine::Body* body = bodyRigidbody.get()) {
        // The impulse acts at the cannon's position, not at the body's centre, so it can rock the
        // hull as well as push it.
        const Engine::Transform& cannon = node().transform();
        body->applyForceAt(-cannon.forward() * Recoil_Force, cannon.position(), Engine::Push::Impulse);
    }
    // Two reloads at once would count the frame time twice.
    stopRoutine(kReload);
    startRoutine(kReload, Reload());
}

// The direction flips only at the end, so a reload that is stopped and restarted leaves the same
// barrel next. With Reload_Time 2 and frames of 0.5 s the count reaches 2 after four additions,
// and the fourth resumption loads the cannon. A Reload_Time of 0 skips the loop and loads at once.
Engine::Routine Cannon_Fire_CS::Reload() {
    Is_Loaded = false;
    Loading_Count = 0;
    // The firing frame's time counts; the cannon is loaded at the first resumption that finds the count at
    // or above the reload time (that frame's time is not added).
    while (Loading_Count < Reload_Time) {
        Loading_Count += time().frameDeltaTime();
        co_await Engine::Wait::nextFrame();
    }
    Is_Loaded = true;
    // Drops the overshoot: frames of 0.3 s would leave the count near 2.1 for a time of 2.
    Loading_Count = Reload_Time;
    direction = direction == 1 ? 2 : 1;
}

void Cannon_Fire_CS::Get_AI_CS() {
    isAI = true;
}

void Cannon_Fire_CS::Selected(bool selected) {
    isSelected = selected;
}

void Cannon_Fire_CS::Turret_Destroyed_Linkage() {
    stopAllRoutines();
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
