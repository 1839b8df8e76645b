#pragma once

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiElements.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// The return-to-menu dialog: while it is open the game is paused and the canvases it names are hidden. Its
// confirm button is a scene-opening button that names the menu.
class Confirm_Return_To_Menu_CS : public Engine::Component {
    OAKRUN_COMPONENT(Confirm_Return_To_Menu_CS, Engine::Component)
public:
    std::vector<Engine::Handle<Engine::UiCanvas>> disabledCanvases;
    std::shared_ptr<Engine::SoundClip> openSound;
    Engine::Handle<Engine::UiCanvas> thisCanvas;
    Engine::Handle<Engine::SoundSource> thisAudioSource;

    void Switch_Return_Canvas(bool isOpened);

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Confirm_Return_To_Menu_CS>& c) {
        c.field("disabledCanvases", &Confirm_Return_To_Menu_CS::disabledCanvases);
        c.field("openSound", &Confirm_Return_To_Menu_CS::openSound);
        c.receive<&Confirm_Return_To_Menu_CS::Switch_Return_Canvas>("Switch_Return_Canvas");
    }
};

} // namespace Brackenfold::Oakrun
