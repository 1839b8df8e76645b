/*
 * Turns the speeds of two wheel bodies into the pitch and volume of a looping sound. Set-up starts
 * the loop silently and finds the bodies and the drive controller; each unpaused frame then
 * measures the load, moves currentRate towards it and blends both sound settings from that one
 * value. Pausing arrives separately, through an event that is subscribed to only while the
 * component is enabled.
 */
#include "game/mobility/Sound_Control_Engine_CS.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

namespace {

// The body of the object at "parentName/name" below `from`'s parent, or nullptr.
Engine::Body* findReference(const Engine::Node& from, const std::string& parentName,
                            const std::string& name) {
    // Starting one level up lets the path reach objects beside `from`; a root object has no parent
    // to search.
    const Engine::Transform* parent = from.transform().parent();
    if (!parent) return nullptr;
    std::string path = parentName;
    path.append("/").append(name);
    const Engine::Transform* found = parent->find(path);
    return found ? found->node().get<Engine::Body>() : nullptr;
}

} // namespace

void Sound_Control_Engine_CS::onEnabled() {
    // The component is the key for adding and removing the callback, which captures `this`, so the
    // subscription must end when the component is disabled.
    Game_Controller_CS::Pause_Event.Add(*this, [this](bool isPaused) { Pause(isPaused); });
}

void Sound_Control_Engine_CS::onDisabled() {
    Game_Controller_CS::Pause_Event.Remove(*this);
}

void Sound_Control_Engine_CS::Pause(bool isPaused) {
    Engine::SoundSource* source = thisAudioSource.get();
    // The handle is empty until Initial_Settings has stored the source, so an earlier event does
    // nothing.
    if (!source) return;
    if (isPaused)
        source->stop();
    else
        source->play();
}

void Sound_Control_Engine_CS::onBegin() {
    Initial_Settings();
}

void Sound_Control_Engine_CS::Initial_Settings() {
    Engine::SoundSource* source = node().get<Engine::SoundSource>();
    if (!source) {
        log().warning("'SoundSource' for the engine sound cannot be found in the '" + node().path() + "'.");
        scene().destroy(*this);
        return;
    }
    thisAudioSource = source;
    source->setPlayOnEnable(false);
    source->setLoop(true);
    // Silent until the first Engine_Sound call sets a volume.
    source->setVolume(0);
    source->play();

    // Each side is resolved on its own, and an assigned body is kept.
    if (!Left_Reference_Rigidbody && !Reference_Name_L.empty() && !Reference_Parent_Name_L.empty())
        Left_Reference_Rigidbody = findReference(node(), Reference_Parent_Name_L, Reference_Name_L);
    if (!Right_Reference_Rigidbody && !Reference_Name_R.empty() && !Reference_Parent_Name_R.empty())
        Right_Reference_Rigidbody = findReference(node(), Reference_Parent_Name_R, Reference_Name_R);
    if (!Left_Reference_Rigidbody || !Right_Reference_Rigidbody) {
        // The sound keeps playing at volume 0 until its object goes.
        log().warning("'Reference Rigidbody' for the engine sound cannot be found.");
        scene().destroy(*this);
        return;
    }
    driveScript = node().findInParents<Drive_Control_CS>();
}

void Sound_Control_Engine_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    Engine_Sound();
}

void Sound_Control_Engine_CS::Engine_Sound() {
    const Engine::Body* left = Left_Reference_Rigidbody.get();
    const Engine::Body* right = Right_Reference_Rigidbody.get();
    Engine::SoundSource* source = thisAudioSource.get();
    if (!left || !right || !source) return; // a wheel or the sound is gone: hold the last sound
    // Lengths have no sign, so reversing, or wheels moving in opposite directions, still counts as
    // load.
    Left_Velocity = Engine::length(left->velocity());
    Right_Velocity = Engine::length(right->velocity());

    // Without a drive controller (or with no top speed) there is no load to measure: the engine idles.
    const Drive_Control_CS* drive = driveScript.get();
    // Speeds of 4 and 6 with a top speed of 10 give 5 / 10 = 0.5.
    targetRate =
        drive && drive->Max_Speed > 0 ? (Left_Velocity + Right_Velocity) * 0.5f / drive->Max_Speed : 0;

    const float speed = targetRate > currentRate ? accelerationRate : decelerationRate;
    // In a frame of 0.02 s the rate climbs by at most 0.16 or falls by at most 0.08.
    currentRate = Engine::moveTowards(currentRate, targetRate, speed * time().deltaTime());

    // Only the sound is capped at full load; currentRate itself may pass 1. With the default
    // ranges, 0.5 gives pitch 1.5 and volume 0.75.
    const float t = Engine::clamp01(currentRate);
    source->setPitch(Min_Engine_Pitch + (Max_Engine_Pitch - Min_Engine_Pitch) * t);
    source->setVolume(Min_Engine_Volume + (Max_Engine_Volume - Min_Engine_Volume) * t);
}

void Sound_Control_Engine_CS::MainBody_Destroyed_Linkage() {
    if (Engine::SoundSource* source = thisAudioSource.get()) source->stop();
    setEnabled(false); // leaves the pause event now, so that no resume in this frame restarts the sound
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
