#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace Brackenfold::Oakrun {

// A button that opens a web page in the system's browser (http and https addresses only).
class Open_URL_CS : public Engine::Component {
    OAKRUN_COMPONENT(Open_URL_CS, Engine::Component)
public:
    std::string url;

    void Open_URL();

    static void describe(Engine::ClassBuilder<Open_URL_CS>& c) {
        c.field("url", &Open_URL_CS::url);
        c.receive<&Open_URL_CS::Open_URL>("Open_URL");
    }
};

} // namespace Brackenfold::Oakrun
