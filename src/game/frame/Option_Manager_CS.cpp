/*
 * Connects the options screen to the live option record and to the engine services. At start the
 * record sets the toggles and is applied once; afterwards a toggle call writes its field and then
 * runs the matching Apply method, which reads the value back from the record. The isReady flag
 * separates these two phases. Opening and closing the screen also pauses the game and swaps
 * canvases, while the licence panel is exchanged within the screen.
 */
#include "game/frame/Option_Manager_CS.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Presenter.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"

#include <algorithm>

namespace Brackenfold::Oakrun {

void Option_Manager_CS::describe(Engine::ClassBuilder<Option_Manager_CS>& c) {
    using T = Option_Manager_CS;
    c.field("optionObject", &T::optionObject);
    c.field("licenseObject", &T::licenseObject);
    c.field("disabledCanvases", &T::disabledCanvases);
    c.field("renderingTogglesParent", &T::renderingTogglesParent);
    c.field("targetFpsTogglesParent", &T::targetFpsTogglesParent);
    c.field("soundToggle", &T::soundToggle);
    c.field("fpsToggle", &T::fpsToggle);
    c.field("fpsText", &T::fpsText);
    c.field("openSound", &T::openSound);
    c.field("closeSound", &T::closeSound);
    c.field("licenseSound", &T::licenseSound);
    c.receive<&T::Switch_Option_Canvas>("Switch_Option_Canvas");
    c.receive<&T::Switch_License_Object>("Switch_License_Object");
    c.receive<&T::Rendering>("Rendering");
    c.receive<&T::Target_FPS>("Target_FPS");
    c.receive<&T::Sound>("Sound");
    c.receive<&T::FPS>("FPS");
}

// An index outside 0 to 4, which a stored record may hold, gives 1.0, the same as default step 2.
// Index 3 gives 0.75.
float Option_Manager_CS::Render_Scale(int renderingIndex) {
    static constexpr float table[] = {2.0f, 1.5f, 1.0f, 0.75f, 0.5f};
    return renderingIndex >= 0 && renderingIndex < 5 ? table[renderingIndex] : 1.0f;
}

namespace {

// The order found here gives each toggle its index, and that index is what gets saved. Rearranging
// the toggles in the scene therefore changes what a stored choice means. An empty parent handle
// gives an empty row.
std::vector<Engine::Handle<Engine::UiToggle>> togglesBelow(const Engine::Handle<Engine::Node>& parent) {
    std::vector<Engine::Handle<Engine::UiToggle>> out;
    if (const Engine::Node* p = parent.get())
        for (Engine::UiToggle* t : p->findAllInChildren<Engine::UiToggle>(true))
            out.emplace_back(t);
    return out;
}

// Exactly the toggle at `index` on (none when the index is outside the row).
void chooseOne(const std::vector<Engine::Handle<Engine::UiToggle>>& row, int index) {
    // The others go off first and the chosen one is never switched off on the way.
    for (std::size_t i = 0; i < row.size(); ++i)
        if (Engine::UiToggle* t = row[i].get(); t && static_cast<int>(i) != index) t->setIsOn(false);
    if (index >= 0 && index < static_cast<int>(row.size()))
        if (Engine::UiToggle* t = row[static_cast<std::size_t>(index)].get()) t->setIsOn(true);
}

// Gives -1 for a toggle outside the row. A null toggle would match an entry whose handle has
// become empty, so callers rule out null first.
int positionOf(const std::vector<Engine::Handle<Engine::UiToggle>>& row, const Engine::UiToggle* toggle) {
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i].get() == toggle) return static_cast<int>(i);
    return -1;
}

} // namespace

void Option_Manager_CS::onBegin() {
    thisCanvas = node().get<Engine::UiCanvas>();
    thisAudioSource = node().get<Engine::SoundSource>();
    if (Engine::UiCanvas* canvas = thisCanvas.get()) canvas->setEnabled(false);

    // The toggles' value-changed calls raised here arrive before `isReady` and change nothing.
    const Option_Data& options = *General_Settings_CS::Current_Option_Data;
    // The row must be collected before a choice is made in it, and it is kept because Rendering
    // later looks up positions in the same list.
    renderingToggles = togglesBelow(renderingTogglesParent);
    chooseOne(renderingToggles, options.Rendering_Index);
    targetFPSToggles = togglesBelow(targetFpsTogglesParent);
    chooseOne(targetFPSToggles, options.Target_FPS_Index);
    if (Engine::UiToggle* t = soundToggle.get()) t->setIsOn(options.Enable_Sound);
    if (Engine::UiToggle* t = fpsToggle.get()) t->setIsOn(options.Enable_FPS);

    // The handlers ignored the calls raised above, so the record has to be applied directly here.
    Apply_Rendering();
    Apply_Frame_Rate();
    Apply_Sound();
    Apply_FPS_Text();
    // Last, so that setting up the toggles cannot write to the record.
    isReady = true;
}

void Option_Manager_CS::Apply_Rendering() {
    services().presenter().setRenderScale(
        Render_Scale(General_Settings_CS::Current_Option_Data->Rendering_Index));
}

void Option_Manager_CS::Apply_Frame_Rate() {
    // Halving is integer division: 60 gives 30 and 75 gives 37. An index other than 1 means the
    // full rate.
    const int refresh = services().presenter().displayRefreshRate();
    services().clock().setTargetFrameRate(
        General_Settings_CS::Current_Option_Data->Target_FPS_Index == 1 ? refresh / 2 : refresh);
}

void Option_Manager_CS::Apply_Sound() {
    services().audio().setMixerLevel("Sound",
                                     General_Settings_CS::Current_Option_Data->Enable_Sound ? 0.0f : -80.0f);
}

void Option_Manager_CS::Apply_FPS_Text() {
    if (Engine::UiText* text = fpsText.get())
        text->setEnabled(General_Settings_CS::Current_Option_Data->Enable_FPS);
}

void Option_Manager_CS::Rendering(Engine::UiToggle* toggle) {
    if (!isReady || !toggle || !toggle->isOn()) return; // switching a choice off changes nothing
    const int at = positionOf(renderingToggles, toggle);
    // A toggle that is not in the row leaves the record alone, and the current choice is simply
    // applied again.
    if (at >= 0) General_Settings_CS::Current_Option_Data->Rendering_Index = at;
    Apply_Rendering();
}

void Option_Manager_CS::Target_FPS(Engine::UiToggle* toggle) {
    // As in Rendering, only the toggle that went on counts; the one going off in the same change
    // must not store its own position.
    if (!isReady || !toggle || !toggle->isOn()) return;
    const int at = positionOf(targetFPSToggles, toggle);
    if (at >= 0) General_Settings_CS::Current_Option_Data->Target_FPS_Index = at;
    Apply_Frame_Rate();
}

void Option_Manager_CS::Sound(Engine::UiToggle* toggle) {
    if (!isReady || !toggle) return;
    // This toggle stands alone, so both on and off are choices and are stored, unlike in the rows.
    General_Settings_CS::Current_Option_Data->Enable_Sound = toggle->isOn();
    Apply_Sound();
}

void Option_Manager_CS::FPS(Engine::UiToggle* toggle) {
    if (!isReady || !toggle) return;
    General_Settings_CS::Current_Option_Data->Enable_FPS = toggle->isOn();
    Apply_FPS_Text();
}

void Option_Manager_CS::play(const std::shared_ptr<Engine::SoundClip>& clip) {
    // A clip that is not set, or a missing sound source, just means silence.
    if (clip)
        if (Engine::SoundSource* source = thisAudioSource.get()) source->playOver(clip);
}

void Option_Manager_CS::Switch_Option_Canvas(bool isOpened) {
    // Pause calls its subscribers before it returns, so the canvas settings below have the last
    // word over anything they switch. Without a controller the screen still opens, but the game
    // runs on.
    if (Game_Controller_CS* controller = Game_Controller_CS::Instance.get())
        controller->Pause(isOpened);
    else
        log().error(
            "'Game_Controller_CS' is not found in the scene; the options screen cannot pause the game.");
    if (Engine::UiCanvas* canvas = thisCanvas.get()) canvas->setEnabled(isOpened);
    for (const auto& c : disabledCanvases)
        if (Engine::UiCanvas* canvas = c.get()) canvas->setEnabled(!isOpened);
    // The panels get opposite states, so opening starts on the options even if the licence was
    // showing when the screen was last closed.
    if (Engine::Node* panel = optionObject.get()) panel->setActive(isOpened);
    if (Engine::Node* licence = licenseObject.get()) licence->setActive(!isOpened);
    play(isOpened ? openSound : closeSound);
}

// Swaps the two panels only; the pause and the canvases stay as Switch_Option_Canvas left them.
// Closing the licence leads back to the options.
void Option_Manager_CS::Switch_License_Object(bool isOpened) {
    if (Engine::Node* panel = optionObject.get()) panel->setActive(!isOpened);
    if (Engine::Node* licence = licenseObject.get()) licence->setActive(isOpened);
    play(isOpened ? licenseSound : closeSound);
}

} // namespace Brackenfold::Oakrun
