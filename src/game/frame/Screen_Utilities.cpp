// The frames-per-second counter, the battery gauge, the tablet adjustment, the Japanese text switch and the
// web-page button.

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/WebPage.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Battery_Manager_CS.h"
#include "game/frame/FPS_Counter_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Open_URL_CS.h"
#include "game/frame/UI_Adjuster_CS.h"
#include "game/frame/UI_Switch_Language_CS.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Oakrun {

// ---- frames per second ------------------------------------------------------------------------------------

void FPS_Counter_CS::onBegin() {
    if (!thisText) thisText = node().get<Engine::UiText>();
    // The first window starts with the scene, at the end of this frame: the real time since the start of
    // the application (or the load of this scene, which the first frame's time may hold) is not a frame
    // rate. The first figure comes half a second in.
    previousTime = static_cast<float>(time().unscaledTime());
    ignoredFrames = 0;
    windowStarted = false;
}

void FPS_Counter_CS::onFrame() {
    if (!windowStarted) { // the frame of the begin call is the window's start, not one of its frames
        windowStarted = true;
        return;
    }
    ignoredFrames += 1;
    const auto now = static_cast<float>(time().unscaledTime());
    deltaTime = now - previousTime;
    if (deltaTime < 0.5f) return;
    const int rate = static_cast<int>(static_cast<float>(ignoredFrames) / deltaTime); // truncated
    if (Engine::UiText* text = thisText.get()) {
        const std::size_t at = textFormat.find("{0}");
        text->text = textFormat.substr(0, at) + std::to_string(rate) + textFormat.substr(at + 3);
    }
    ignoredFrames = 0;
    previousTime = now;
}

// ---- battery gauge ----------------------------------------------------------------------------------------

void Battery_Manager_CS::onBegin() {
    if (Engine::UiImage* icon = iconImage.get()) iconAnimator = icon->node().get<Engine::UiAnimator>();
    batteryLife = 100;
}

void Battery_Manager_CS::onFrame() {
    const int step = std::clamp(Engine::roundHalfEven(batteryLife / 25.0f), 0, 4);
    if (step == currentRate) return;
    currentRate = step;
    const auto picture = static_cast<std::size_t>(4 - step);
    if (Engine::UiImage* icon = iconImage.get())
        if (picture < batterySprits.size()) icon->sprite = batterySprits[picture];
    if (Engine::UiAnimator* animator = iconAnimator.get()) animator->setBool("Flash", step == 0);
}

void Battery_Manager_CS::Update_Life(float value) {
    batteryLife = std::clamp(batteryLife + value, 0.0f, 100.0f);
    if (batteryLife <= 0) {
        log().info("Battery is empty.");
        batteryLife = 100;
    }
}

// ---- tablet adjustment ------------------------------------------------------------------------------------

void UI_Adjuster_CS::onBegin() {
    if (services().device().model.find("iPad") != std::string::npos)
        if (Engine::UiRect* rect = node().get<Engine::UiRect>()) {
            rect->scale = {adjustScale, adjustScale};
            rect->position.y += adjustHeight;
        }
    scene().destroy(*this);
}

// ---- Japanese texts ---------------------------------------------------------------------------------------

void UI_Switch_Language_CS::onCreate() {
    if (!General_Settings_CS::Use_Japanese || !services().device().languageIsJapanese()) return;
    Engine::UiText* text = node().get<Engine::UiText>();
    if (!text) return;
    // Each "return" becomes a real line break, which the text display shows as a new line.
    std::string shown;
    std::size_t from = 0;
    for (std::size_t at = jpnText.find("return"); at != std::string::npos;
         at = jpnText.find("return", from)) {
        shown.append(jpnText, from, at - from).push_back('\n');
        from = at + 6;
    }
    shown.append(jpnText, from, std::string::npos);
    text->text = shown;
    text->fontSize = std::trunc(text->fontSize * jpnScale);
    text->font = jpnFont;
    text->lineSpacing *= jpnScale;
}

// ---- web page ---------------------------------------------------------------------------------------------

void Open_URL_CS::Open_URL() {
    Engine::openWebPage(url, log());
}

} // namespace Brackenfold::Oakrun
