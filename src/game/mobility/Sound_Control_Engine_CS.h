#pragma once

#include "engine/physics/Body.h"
#include "engine/scene/Component.h"

#include <string>

namespace Brackenfold::Engine {
class SoundSource;
} // namespace Brackenfold::Engine

namespace Brackenfold::Oakrun {

class Drive_Control_CS;

// The engine sound of a tank, on an object with a looping sound source: pitch and volume rise with the
// tank's load, the mean linear speed of one reference wheel body per side over the tank's top speed,
// smoothed (rising at 8 per second, falling at 4). The sound stops while the game is paused and when the
// hull is destroyed.
//
// Missing reference bodies are looked up by the path "parent name/name" below this object's parent.
class Sound_Control_Engine_CS : public Engine::Component {
    OAKRUN_COMPONENT(Sound_Control_Engine_CS, Engine::Component)
public:
    float Min_Engine_Pitch = 1;
    float Max_Engine_Pitch = 2;
    float Min_Engine_Volume = 0.5f;
    float Max_Engine_Volume = 1;
    Engine::Handle<Engine::Body> Left_Reference_Rigidbody;
    Engine::Handle<Engine::Body> Right_Reference_Rigidbody;
    std::string Reference_Name_L;
    std::string Reference_Name_R;
    std::string Reference_Parent_Name_L;
    std::string Reference_Parent_Name_R;
    float Left_Velocity = 0; // refreshed every frame
    float Right_Velocity = 0;
    bool Has_Changed = false; // authoring bookkeeping

    // The pause event's callback: stops the sound, or plays it again.
    void Pause(bool isPaused);
    // Receiver.
    void MainBody_Destroyed_Linkage();

    // The smoothed load: 0 at rest, 1 at top speed (more above it).
    float Current_Rate() const { return currentRate; }

    void onEnabled() override;
    void onDisabled() override;
    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Sound_Control_Engine_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Min_Engine_Pitch", &Sound_Control_Engine_CS::Min_Engine_Pitch, R::above(0));
        c.field("Max_Engine_Pitch", &Sound_Control_Engine_CS::Max_Engine_Pitch, R::above(0));
        c.field("Min_Engine_Volume", &Sound_Control_Engine_CS::Min_Engine_Volume, R::between(0, 1));
        c.field("Max_Engine_Volume", &Sound_Control_Engine_CS::Max_Engine_Volume, R::between(0, 1));
        c.field("Left_Reference_Rigidbody", &Sound_Control_Engine_CS::Left_Reference_Rigidbody);
        c.field("Right_Reference_Rigidbody", &Sound_Control_Engine_CS::Right_Reference_Rigidbody);
        c.field("Reference_Name_L", &Sound_Control_Engine_CS::Reference_Name_L);
        c.field("Reference_Name_R", &Sound_Control_Engine_CS::Reference_Name_R);
        c.field("Reference_Parent_Name_L", &Sound_Control_Engine_CS::Reference_Parent_Name_L);
        c.field("Reference_Parent_Name_R", &Sound_Control_Engine_CS::Reference_Parent_Name_R);
        c.field("Left_Velocity", &Sound_Control_Engine_CS::Left_Velocity);
        c.field("Right_Velocity", &Sound_Control_Engine_CS::Right_Velocity);
        c.field("Has_Changed", &Sound_Control_Engine_CS::Has_Changed);
        c.receive<&Sound_Control_Engine_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
    }

private:
    void Initial_Settings();
    void Engine_Sound();

    Engine::Handle<Engine::SoundSource> thisAudioSource;
    float currentRate = 0;
    float targetRate = 0;
    float accelerationRate = 8;
    float decelerationRate = 4;
    Engine::Handle<Drive_Control_CS> driveScript;
};

} // namespace Brackenfold::Oakrun
