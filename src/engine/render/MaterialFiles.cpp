// The render layer's asset kinds: materials, read from materials/NAME.json, and textures by name.

#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/AssetNames.h"
#include "engine/data/FieldJson.h"
#include "engine/data/JsonFile.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponents.h"

#include <nlohmann/json.hpp>

namespace Brackenfold::Engine {

using Json = nlohmann::json;

namespace {

// {"color": [r, g, b] or [r, g, b, a], "texture": "NAME"}, both optional; a broken field is logged and left
// at its default, a file that does not read is no material.
std::shared_ptr<Material> makeMaterial(AssetLibrary& assets, const std::string& name,
                                       std::string_view context) {
    Log& log = assets.log();
    const std::filesystem::path file = assets.root() / "materials" / (name + ".json");
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc || !doc->is_object()) {
        log.error(assetContext(context) + "material '" + name +
                  "': " + (doc ? "not a material document" : error));
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    material->name = name;
    if (doc->contains("color")) {
        float c[4] = {1, 1, 1, 1};
        const Json& jc = (*doc)["color"];
        if (jsonFloats(jc, c, jc.is_array() && jc.size() == 3 ? 3 : 4))
            material->color = {c[0], c[1], c[2], c[3]};
        else
            log.error(file.string() + ": field 'color' must be [r, g, b] or [r, g, b, a]; it stays white.");
    }
    if (doc->contains("texture")) {
        const Json& t = (*doc)["texture"];
        if (t.is_string())
            material->mainTexture =
                assets.find<Texture>(t.get<std::string>(), file.string() + ", field 'texture'");
        else
            log.error(file.string() + ": field 'texture' must be a texture name.");
    }
    return material;
}

// A texture is its name; the presenter finds its pixels (textures/NAME.png, a made one, or white).
std::shared_ptr<Texture> makeTexture(AssetLibrary&, const std::string& name, std::string_view) {
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    return texture;
}

} // namespace

void registerRenderAssets(AssetLibrary& assets) {
    assets.addKind<Material>("material", makeMaterial);
    assets.addKind<Texture>("texture", makeTexture);
}

} // namespace Brackenfold::Engine
