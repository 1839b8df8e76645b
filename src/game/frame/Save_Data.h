#pragma once

#include "game/frame/Option_Data.h"

namespace Brackenfold::Oakrun {

// What the game keeps between runs: the option record, stored as compact JSON under "save_data".
struct Save_Data {
    Option_Data Saved_Option_Data;

    static constexpr const char* Store_Key = "save_data";

    static void describe(Engine::RecordBuilder<Save_Data>& r) {
        r.field("Saved_Option_Data", &Save_Data::Saved_Option_Data);
    }
};

} // namespace Brackenfold::Oakrun
