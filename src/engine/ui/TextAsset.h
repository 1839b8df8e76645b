#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

class AssetLibrary;

// The contents of the text asset NAME: text/NAME.txt in the asset folder, UTF-8, with a leading byte-order
// mark dropped, line ends made '\n' and the line ends at its end dropped. nullopt, with an error in the
// asset library's log that starts with `context`, when the name is not a valid asset name, or the file is
// missing, unreadable or larger than 1 MiB.
std::optional<std::string> readTextAsset(const AssetLibrary& assets, std::string_view name,
                                         std::string_view context = {});

} // namespace Brackenfold::Engine
