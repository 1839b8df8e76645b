/*
 * Checks a picture, makes its folder and writes it as a four-channel PNG.
 */
#include "engine/render/ImageFile.h"

#include "engine/core/Log.h"

#include <stb_image_write.h>
#include <system_error>

namespace Brackenfold::Engine {

bool savePng(const Image& image, const std::filesystem::path& file, Log& log) {
    // The buffer must match the size exactly, since the writer trusts it: 2 × 2 pixels need 16
    // bytes.
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        log.error("Screenshot '" + file.string() + "': there is no picture to save.");
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // The error code is not examined; if the folder is missing, the write below fails and
        // reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        log.error("Screenshot '" + file.string() + "' could not be written.");
        return false;
    }
    return true;
}

} // namespace Brackenfold::Engine
