#pragma once

#include <string>
#include <string_view>

namespace Brackenfold::Engine {

// Names of scenes, templates and assets come from data and the command line; they become file paths only
// inside the asset folder. A valid name is one or more parts separated by '/', each made of letters,
// digits, '_', '-', '.' and spaces, never "." or "..", never starting with '/', at most 200 characters.
bool isValidAssetName(std::string_view name);

// The start of a look-up's message: "CONTEXT: ", or nothing without a context.
std::string assetContext(std::string_view context);

} // namespace Brackenfold::Engine
