#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiElements.h"

#include <string>
#include <vector>

namespace Brackenfold::Oakrun {

class Cannon_Fire_CS;

// On a cannon base beside its trigger: while that cannon reloads and its tank is the selected one, the
// screen's reload ring (one object shared by every tank, found by its name) is shown and filled clockwise in
// proportion to the reload, Loading_Count / Reload_Time; once the cannon is loaded again, and when the tank
// loses the selection or its turret, the ring and every image below it are hidden. The ring's own state
// decides whether a switch is needed, so a tank that was never selected before shows it at once.
class UI_Reloading_Circle_CS : public Engine::Component {
    OAKRUN_COMPONENT(UI_Reloading_Circle_CS, Engine::Component)
public:
    std::string Reloading_Circle_Name = "Relocad_Circle";

    // Receivers.
    void Selected(bool isSelected);
    void Turret_Destroyed_Linkage();

    void onBegin() override;
    void onLateFrame() override;

    static void describe(Engine::ClassBuilder<UI_Reloading_Circle_CS>& c) {
        c.field("Reloading_Circle_Name", &UI_Reloading_Circle_CS::Reloading_Circle_Name);
        c.receive<&UI_Reloading_Circle_CS::Selected>("Selected");
        c.receive<&UI_Reloading_Circle_CS::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
    }

private:
    Engine::UiImage* Find_Ring();
    void Show(bool shown);
    void Remove();

    Engine::Handle<Cannon_Fire_CS> cannonFireScript;
    Engine::Handle<Engine::UiImage> reloadingCircle;
    std::vector<Engine::Handle<Engine::UiImage>> reloadingCircleImages;
    bool isSelected = false;
};

} // namespace Brackenfold::Oakrun
