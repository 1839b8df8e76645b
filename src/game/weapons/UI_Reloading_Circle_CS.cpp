/*
 * Drives the reload ring from the trigger on the same node: onBegin looks up both, and onLateFrame
 * then shows, fills or hides the ring from the trigger's state. If either is missing at set-up,
 * the component removes itself. Because the ring is shared, a component switches or fills it only
 * while its own isSelected is set.
 */
#include "game/weapons/UI_Reloading_Circle_CS.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"

namespace Brackenfold::Oakrun {

void UI_Reloading_Circle_CS::onBegin() {
    cannonFireScript = node().get<Cannon_Fire_CS>();
    if (!cannonFireScript) {
        log().warning("'Cannon_Fire_CS' script cannot be found.");
        Remove();
        return;
    }
    Engine::UiImage* ring = Find_Ring();
    if (!ring) {
        Remove();
        return;
    }
    reloadingCircle = ring;
    reloadingCircleImages.clear();
    for (Engine::UiImage* image : ring->node().findAllInChildren<Engine::UiImage>(true))
        reloadingCircleImages.emplace_back(image);
}

Engine::UiImage* UI_Reloading_Circle_CS::Find_Ring() {
    // An empty name gives no ring and no warning; onBegin then removes the component quietly.
    if (Reloading_Circle_Name.empty()) return nullptr;
    Engine::Node* ring = scene().find(Reloading_Circle_Name);
    if (!ring) {
        log().warning("'" + Reloading_Circle_Name + "' is not found in the scene.");
        return nullptr;
    }
    Engine::UiImage* image = ring->get<Engine::UiImage>();
    if (!image) log().warning("'" + Reloading_Circle_Name + "' does not have an Image in it.");
    return image;
}

void UI_Reloading_Circle_CS::Remove() {
    setEnabled(false);
    scene().destroy(*this);
}

void UI_Reloading_Circle_CS::onLateFrame() {
    // While the game is paused the ring is left as it is, neither hidden nor refilled.
    if (Game_Controller_CS::Is_Paused || !isSelected) return;
    const Cannon_Fire_CS* trigger = cannonFireScript.get();
    Engine::UiImage* ring = reloadingCircle.get();
    if (!trigger || !ring) return;
    if (trigger->Is_Loaded) {
        Show(false);
        return;
    }
    Show(true);
    // With a Reload_Time of 4 and a Loading_Count of 1 the ring is a quarter full. A Reload_Time
    // of 0 or less shows it full instead of dividing by it.
    ring->fillAmount = trigger->Reload_Time > 0 ? trigger->Loading_Count / trigger->Reload_Time : 1.0f;
}

// The ring is shared: another tank may have switched it since this one did, so its own state is what counts.
void UI_Reloading_Circle_CS::Show(bool shown) {
    const Engine::UiImage* ring = reloadingCircle.get();
    if (!ring || ring->enabled() == shown) return;
    for (const auto& image : reloadingCircleImages)
        if (image) image->setEnabled(shown);
}

void UI_Reloading_Circle_CS::Selected(bool selected) {
    // Selecting only sets the flag; the next late frame decides from the trigger whether the ring
    // is shown.
    if (selected) {
        isSelected = true;
        return;
    }
    // A tank that was not selected must not hide the ring, since the selected one may be showing
    // it.
    if (!isSelected) return;
    isSelected = false;
    Show(false);
}

void UI_Reloading_Circle_CS::Turret_Destroyed_Linkage() {
    if (isSelected) Show(false);
    Remove();
}

} // namespace Brackenfold::Oakrun
