#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

// Pins one object to its lateral plane every frame: its local Y position goes back to Initial_Pos_Y and its
// local X and Z angles to those of Initial_Angles, so only its turn about local Y (a wheel's spin about its
// axle) and its movement in the local X-Z plane stay free. Paused while its side's track is destroyed, back
// with the repair, gone with the hull.
class Stabilizer_CS : public Engine::Component {
    OAKRUN_COMPONENT(Stabilizer_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> This_Transform; // the object stabilised
    bool Is_Left = false;
    float Initial_Pos_Y = 0;
    Engine::Vec3 Initial_Angles{}; // local Euler angles held for X and Z; Y is the object's own every frame

    // Receivers.
    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);
    void MainBody_Destroyed_Linkage();

    void onBegin() override;
    void onFrame() override;

    // Puts the object back on its plane now.
    void Stabilize();

    static void describe(Engine::ClassBuilder<Stabilizer_CS>& c) {
        c.field("This_Transform", &Stabilizer_CS::This_Transform);
        c.field("Is_Left", &Stabilizer_CS::Is_Left);
        c.field("Initial_Pos_Y", &Stabilizer_CS::Initial_Pos_Y);
        c.field("Initial_Angles", &Stabilizer_CS::Initial_Angles);
        c.receive<&Stabilizer_CS::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&Stabilizer_CS::Track_Repaired_Linkage>("Track_Repaired_Linkage");
        c.receive<&Stabilizer_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
    }

private:
    Engine::Vec3 currentPosition{};
};

} // namespace Brackenfold::Oakrun
