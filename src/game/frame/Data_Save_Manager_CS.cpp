#include "game/frame/Data_Save_Manager_CS.h"

#include "engine/data/RecordJson.h"
#include "engine/platform/StringStore.h"
#include "engine/runtime/Services.h"
#include "game/frame/Data_Load_Manager_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Save_Data.h"

namespace Brackenfold::Oakrun {

void Data_Save_Manager_CS::onCreate() {
    // At creation, before any begin call of the scene: the options screen applies the record then.
    Data_Load_Manager_CS::Load_Option_Data_Once(services());
}

void Data_Save_Manager_CS::Save() {
    const Save_Data data{*General_Settings_CS::Current_Option_Data};
    services().store().set(Save_Data::Store_Key, Engine::toJson(data));
}

void Data_Save_Manager_CS::onAppPaused(bool isPaused) {
    if (isPaused) Save(); // coming back writes nothing
}

void Data_Save_Manager_CS::onAppQuitting() {
    Save();
}

} // namespace Brackenfold::Oakrun
