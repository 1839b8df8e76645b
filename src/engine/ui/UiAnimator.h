#pragma once

#include "engine/scene/Component.h"

#include <map>
#include <string>

namespace Brackenfold::Engine {

// Named bool parameters that drive small looping effects of a user-interface element. "Flash" makes the
// element's image blink (its alpha follows a half-second on, half-second off cycle of real time).
class UiAnimator : public Component {
    OAKRUN_COMPONENT(UiAnimator, Component)
public:
    bool getBool(const std::string& name) const;
    void setBool(const std::string& name, bool value);

    void onFrame() override;

private:
    std::map<std::string, bool, std::less<>> bools_;
    float baseAlpha_ = -1; // the image's own alpha, kept while it blinks
};

} // namespace Brackenfold::Engine
