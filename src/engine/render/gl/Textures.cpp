/*
 * Hands out GL textures by name, making each one at its first request and deleting them with the
 * cache. get() looks in the map, then picks the pixels from a PNG file or a procedural pattern,
 * and upload() turns them into a mipmapped texture. The GL context must be current in these calls
 * and still at destruction.
 */
#include "engine/render/gl/Textures.h"

#include "engine/core/Log.h"
#include "engine/data/AssetNames.h"
#include "engine/render/Image.h"
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <stb_image.h>
#include <system_error>
#include <vector>

namespace Brackenfold::Engine::gl {

TextureCache::~TextureCache() {
    for (auto& [name, t] : textures_)
        glDeleteTextures(1, &t);
}

unsigned TextureCache::upload(const Image& p) {
    // GL puts the first row at t = 0, the bottom of the picture.
    std::vector<std::uint8_t> flipped(p.pixels.size());
    const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
    // With a height of 4, row 0 of the copy is row 3 of the picture.
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.pixels.data() + static_cast<std::size_t>(p.height - 1 - y) * stride, stride,
                    flipped.data() + static_cast<std::size_t>(y) * stride);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // This is context state and stays at 1 after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

unsigned TextureCache::get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    Image p;
    bool loaded = false;
    if (!name.empty() && isValidAssetName(name) && !assetRoot_.empty()) {
        const std::filesystem::path file = assetRoot_ / "textures" / (name + ".png");
        // With an error code, a failing file check yields false instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            int w = 0, h = 0, channels = 0;
            // The final 4 makes stb_image deliver RGBA whatever the file holds, matching
            // upload()'s stride.
            stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
            if (data && w > 0 && h > 0) {
                p.width = w;
                p.height = h;
                p.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
                loaded = true;
            } else {
                log_.warning("Texture '" + file.string() + "' could not be read; it is drawn white.");
            }
            stbi_image_free(data);
        }
    }
    if (!loaded) p = proceduralTexture(name);
    const GLuint t = upload(p);
    // Fallbacks are stored too, so an unreadable file is tried and logged once per name.
    textures_.emplace(name, t);
    return t;
}

} // namespace Brackenfold::Engine::gl
