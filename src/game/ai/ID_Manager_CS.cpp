#include "game/ai/ID_Manager_CS.h"

#include "game/ai/ID_Settings_CS.h"
#include "game/frame/General_Settings_CS.h"

#include <algorithm>

namespace Brackenfold::Oakrun {

void ID_Manager_CS::onCreate() {
    Instance = this;
}

void ID_Manager_CS::Receive_ID_Script(ID_Settings_CS* idScript) {
    idScriptsList.emplace_back(idScript);
}

void ID_Manager_CS::Remove_ID(ID_Settings_CS* idScript) {
    auto it = std::find_if(idScriptsList.begin(), idScriptsList.end(),
                           [&](const Engine::Handle<ID_Settings_CS>& h) { return h.get() == idScript; });
    if (it != idScriptsList.end()) idScriptsList.erase(it);
}

void ID_Manager_CS::onFrame() {
    if (!General_Settings_CS::IsSwitchButtonPressing) return;
    General_Settings_CS::IsSwitchButtonPressing = false; // one press, one switch

    Current_ID += 1;
    if (Current_ID > static_cast<int>(idScriptsList.size())) Current_ID = 1;
    // Every tank hears the new number, so the one selected before learns that it no longer is. A tank whose
    // object is gone without leaving the list keeps its place in the count but hears nothing.
    const std::vector<Engine::Handle<ID_Settings_CS>> tanks = idScriptsList;
    for (const auto& tank : tanks)
        if (ID_Settings_CS* t = tank.get()) t->Receive_Current_ID(Current_ID);
}

} // namespace Brackenfold::Oakrun
