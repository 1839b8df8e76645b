#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// Frees and shows the mouse cursor at scene start where the scene asks for it.
class Input_Type_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Input_Type_Manager_CS, Engine::Component)
public:
    bool Show_Cursor_Forcibly = false;

    virtual void Set_Cursor_State();

    void onBegin() override { Set_Cursor_State(); }

    static void describe(Engine::ClassBuilder<Input_Type_Manager_CS>& c) {
        c.field("Show_Cursor_Forcibly", &Input_Type_Manager_CS::Show_Cursor_Forcibly);
    }
};

} // namespace Brackenfold::Oakrun
