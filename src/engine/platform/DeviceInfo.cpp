/*
 * Takes the language from the first locale variable that is set and not empty, so a "C" there
 * keeps the default even if a later one names a language.
 */
#include "engine/platform/DeviceInfo.h"

#include <cctype>
#include <cstdlib>

namespace Brackenfold::Engine {

DeviceInfo DeviceInfo::fromEnvironment() {
    DeviceInfo info;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string locale(value);
        if (locale == "C" || locale == "POSIX") break;
        std::string code;
        for (char c : locale) {
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // "pt_BR.UTF-8" gives "pt"; one letter or four leave "en".
        if (code.size() >= 2 && code.size() <= 3) info.language = code;
        break;
    }
    return info;
}

} // namespace Brackenfold::Engine
