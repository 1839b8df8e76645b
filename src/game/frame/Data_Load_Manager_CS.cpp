/*
 * Turns the text under one store key into the live option record, then moves on to the next scene.
 * The static loader does the work for both the loading scene and the once-only variant, which
 * share one process-wide flag.
 */
#include "game/frame/Data_Load_Manager_CS.h"

#include "engine/core/Log.h"
#include "engine/data/RecordJson.h"
#include "engine/platform/StringStore.h"
#include "engine/runtime/Services.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Save_Data.h"

namespace Brackenfold::Oakrun {

void Data_Load_Manager_CS::onBegin() {
    Load();
    // Comes after Load, so the requested scene finds the restored record.
    services().requestScene(1);
}

void Data_Load_Manager_CS::Load() {
    Load_Option_Data(services());
}

void Data_Load_Manager_CS::Load_Option_Data(Engine::Services& services) {
    // Set before the read, so an empty store also counts as read and is not tried again.
    Option_Data_Loaded = true;
    const std::string text = services.store().get(Save_Data::Store_Key, "");
    if (text.empty()) return; // nothing saved yet: the defaults stay, and are saved later

    Save_Data data; // every field starts at its default
    std::vector<std::string> problems;
    Engine::fromJson(data, text, problems);
    if (!problems.empty()) {
        std::string list;
        for (const std::string& p : problems)
            list += (list.empty() ? "" : "; ") + p;
        services.log().warning("The saved options are incomplete (" + list +
                               "); the defaults are used for those.");
    }
    // Installs a new object; a pointer copied earlier would still show the old options.
    General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>(data.Saved_Option_Data);
}

void Data_Load_Manager_CS::Load_Option_Data_Once(Engine::Services& services) {
    if (!Option_Data_Loaded) Load_Option_Data(services);
}

} // namespace Brackenfold::Oakrun
