/*
 * Checks asset names part by part between slashes, refusing empty, "." and ".." parts, and builds
 * the prefix that look-up messages start with.
 */
#include "engine/data/AssetNames.h"

namespace Brackenfold::Engine {

bool isValidAssetName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    std::size_t start = 0;
    // The <= gives a trailing slash one more pass: for "a/", start becomes 2, equal to the size,
    // and the empty last part is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (part.front() == ' ' || part.back() == ' ') return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '_' || c == '-' || c == '.' || c == ' ';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

std::string assetContext(std::string_view context) {
    return context.empty() ? std::string() : std::string(context) + ": ";
}

} // namespace Brackenfold::Engine
