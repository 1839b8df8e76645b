#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace Brackenfold::Oakrun {

// Shows a text's Japanese version on a device whose language is Japanese. "return" in `jpnText` marks a
// line break.
class UI_Switch_Language_CS : public Engine::Component {
    OAKRUN_COMPONENT(UI_Switch_Language_CS, Engine::Component)
public:
    std::string jpnText;
    std::string jpnFont; // the font's name
    float jpnScale = 0.85f;

    void onCreate() override;

    static void describe(Engine::ClassBuilder<UI_Switch_Language_CS>& c) {
        c.field("jpnText", &UI_Switch_Language_CS::jpnText);
        c.field("jpnFont", &UI_Switch_Language_CS::jpnFont);
        c.field("jpnScale", &UI_Switch_Language_CS::jpnScale);
    }
};

} // namespace Brackenfold::Oakrun
