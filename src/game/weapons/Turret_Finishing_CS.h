#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

// On a turret's container object, whose direct children are the pieces "Turret_Base", "Cannon_Base" and
// one or more "Barrel_Base" (several with Multiple_barrels_Flag), as the tank template stores them side by
// side. When the tank is created, before any of its components is set up, it makes them the chain the
// drives work on: the barrels under the cannon base, the cannon base under the turret base (world
// placements kept), so that the traverse drive turns everything and the elevation drive tilts the barrels.
//
// A secondary turret (Child_Flag) is then mounted before its first frame: its container moves under the
// "Turret_Base" of Parent_Transform, the carrier turret's container, so it turns with the carrier's turret.
// The component removes itself once done. Pieces it cannot find by name are logged and left where they are.
class Turret_Finishing_CS : public Engine::Component {
    OAKRUN_COMPONENT(Turret_Finishing_CS, Engine::Component)
public:
    bool Multiple_barrels_Flag = false;
    bool Child_Flag = false;
    Engine::Handle<Engine::Node> Parent_Transform; // a child turret's carrier: the carrier's container

    void onCreate() override;
    void onBegin() override;

    static void describe(Engine::ClassBuilder<Turret_Finishing_CS>& c) {
        c.field("Multiple_barrels_Flag", &Turret_Finishing_CS::Multiple_barrels_Flag);
        c.field("Child_Flag", &Turret_Finishing_CS::Child_Flag);
        c.field("Parent_Transform", &Turret_Finishing_CS::Parent_Transform);
    }

private:
    void Single_Barrel();
    void Multiple_Barrels();
    void Finish();
    void Error();
    void Remove();
    Engine::Node* Direct_Child(std::string_view name) const;

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::Node> turretBase;
    Engine::Handle<Engine::Node> cannonBase;
    Engine::Handle<Engine::Node> barrelBase;
    bool removed = false;
};

} // namespace Brackenfold::Oakrun
