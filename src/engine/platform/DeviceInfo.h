#pragma once

#include <string>

namespace Brackenfold::Engine {

// What the game may ask about the device. On desktop the model is a fixed name; the language comes from the
// locale environment (LC_ALL, LC_MESSAGES, LANG), as its two-letter code ("en", "ja"); "en" when unset.
struct DeviceInfo {
    std::string model = "PC";
    std::string language = "en";
    // Battery charge 0..100; a desktop without a battery reports a full one.
    float batteryLevel = 100;

    static DeviceInfo fromEnvironment();
    bool languageIsJapanese() const { return language == "ja"; }
};

} // namespace Brackenfold::Engine
