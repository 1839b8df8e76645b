#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiElements.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// A battery-style gauge icon in five steps; the empty step flashes.
class Battery_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Battery_Manager_CS, Engine::Component)
public:
    static inline Engine::Handle<Battery_Manager_CS> Instance;

    Engine::Handle<Engine::UiImage> iconImage;
    std::vector<std::shared_ptr<Engine::Texture>> batterySprits; // 0 full … 4 empty
    float batteryLife = 100;
    int currentRate = 0;
    Engine::Handle<Engine::UiAnimator> iconAnimator;

    // Changes the gauge by `value`; an empty gauge is reported and refilled.
    void Update_Life(float value);

    void onCreate() override { Instance = this; }
    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Battery_Manager_CS>& c) {
        c.field("iconImage", &Battery_Manager_CS::iconImage);
        c.field("batterySprits", &Battery_Manager_CS::batterySprits);
        c.field("batteryLife", &Battery_Manager_CS::batteryLife);
        c.receive<&Battery_Manager_CS::Update_Life>("Update_Life");
    }
};

} // namespace Brackenfold::Oakrun
