#pragma once

// Textures on the GPU by name, each made once: textures/NAME.png in the asset folder when there is one,
// else a pattern made by name (engine/render/ProceduralTextures.h), else white. Mipmapped, repeating.

#include <filesystem>
#include <string>
#include <unordered_map>

namespace Brackenfold::Engine {
class Log;
struct Image;
} // namespace Brackenfold::Engine

namespace Brackenfold::Engine::gl {

class TextureCache {
public:
    explicit TextureCache(Log& log) : log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The asset folder whose textures/ is searched (the runtime's); textures made before keep their pixels.
    void setAssetRoot(const std::filesystem::path& root) { assetRoot_ = root; }
    // The GL name of the texture of this name (bound to the active unit when it is made).
    unsigned get(const std::string& name);

private:
    static unsigned upload(const Image& p);

    Log& log_;
    std::filesystem::path assetRoot_;
    std::unordered_map<std::string, unsigned> textures_;
};

} // namespace Brackenfold::Engine::gl
