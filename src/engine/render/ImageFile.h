#pragma once

#include "engine/render/Image.h"

#include <filesystem>

namespace Brackenfold::Engine {

class Log;

// Writes the picture as a PNG file, making the folder if needed. False, with an error in the log, when the
// picture is empty or the file cannot be written.
bool savePng(const Image& image, const std::filesystem::path& file, Log& log);

} // namespace Brackenfold::Engine
