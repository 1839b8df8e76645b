#pragma once

#include "engine/scene/AssetTag.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

class ComponentRegistry;
class Log;
class Template;

// The game's data folder: the scene list, object templates and assets, loaded on first use and kept.
//
//   scenes/list.json         {"scenes": ["00_Loading", "01_Menu", ...]}   the build order
//   scenes/NAME.json         a scene
//   templates/NAME.json      an object template (one top object)
//   meshes/NAME.json         {"vertices": [[x,y,z],...], "normals": [...], "uv": [[u,v],...],
//                             "indices": [...]}, or {"heightfield": {...}} for terrain (MeshRecipe.h)
//   materials/NAME.json      {"color": [r,g,b,a], "texture": "NAME"}   (read by the render layer)
//   textures/, sounds/       image and sound files, loaded by the presentation layer
//
// Assets come in kinds, one per asset type T, each registered by the layer that owns T: data registers
// templates ("template") and meshes ("mesh") itself, the render layer materials and textures
// (registerRenderAssets), the audio layer sound clips (registerAudioAssets). A kind has a name for messages,
// a maker that turns a name into the asset, and a cache by name. `find<T>` and `add<T>` work for any T
// registered; T may be incomplete where it is only named. Names are checked (isValidAssetName) before a
// maker sees them, so they never become paths of their own.
class AssetLibrary {
public:
    // Makes the asset called `name` (a valid name that is not cached), or returns nullptr having logged why;
    // messages start with assetContext(context). A maker may add its asset before it is complete (a
    // template that refers to itself gets itself); a maker that fails leaves nothing cached.
    template <class T>
    using Maker = std::function<std::shared_ptr<T>(AssetLibrary& assets, const std::string& name,
                                                   std::string_view context)>;

    AssetLibrary(std::filesystem::path root, const ComponentRegistry& classes, Log& log);
    ~AssetLibrary();

    const std::filesystem::path& root() const { return root_; }
    const ComponentRegistry& classes() const { return classes_; }
    Log& log() const { return log_; }

    // The build order. Read from scenes/list.json on first use; an unreadable list is an error and empty.
    const std::vector<std::string>& sceneList();
    std::optional<int> sceneIndex(std::string_view name);
    // The file of a listed scene; nullopt (with no message) for a name that is not in the list.
    std::optional<std::filesystem::path> sceneFile(std::string_view name);

    // Registers the kind of asset T, called `kindName` in messages ("'x' is not a valid mesh name."). A type
    // registered twice is an error in the log and keeps its first registration.
    template <class T> void addKind(std::string kindName, Maker<T> make) {
        addKindOf(assetTag<T>(), std::move(kindName),
                  [make = std::move(make)](AssetLibrary& assets, const std::string& name,
                                           std::string_view context) -> std::shared_ptr<void> {
                      return make(assets, name, context);
                  });
    }
    bool hasKind(AssetTag kind) const { return kinds_.count(kind) != 0; }
    // The name of a registered kind; "asset" for a tag that is not registered.
    std::string_view kindName(AssetTag kind) const;

    // The asset T called `name`: from the cache, else made by T's kind and cached. nullptr (with an error in
    // the log that starts with `context`) when the name is invalid, the asset does not load, or no kind is
    // registered for T.
    template <class T> std::shared_ptr<T> find(std::string_view name, std::string_view context = {}) {
        return std::static_pointer_cast<T>(findAsset(assetTag<T>(), name, context));
    }
    // Registers an asset made in code (the builder's meshes, tests), found by name afterwards; it replaces
    // one of the same name. Adding to a kind that is not registered is an error and adds nothing.
    template <class T> void add(std::string name, std::shared_ptr<T> asset) {
        addAsset(assetTag<T>(), std::move(name), std::move(asset));
    }
    // The same by tag, for callers that know the type only by its tag (the scene loader's asset fields);
    // the pointer is a T of that kind.
    std::shared_ptr<void> findAsset(AssetTag kind, std::string_view name, std::string_view context = {});
    void addAsset(AssetTag kind, std::string name, std::shared_ptr<void> asset);

    // Runs on every template read from a file, right after it is read and before anyone gets it (the tank
    // builder assembles tanks from their construction records here). Setting one replaces the last.
    using TemplateFinisher = std::function<void(Template& tmpl, const std::filesystem::path& file)>;
    void setTemplateFinisher(TemplateFinisher finisher) { templateFinisher_ = std::move(finisher); }

private:
    struct Kind {
        std::string name;
        Maker<void> make;
        std::map<std::string, std::shared_ptr<void>, std::less<>> cache;
    };

    void addKindOf(AssetTag tag, std::string kindName, Maker<void> make);
    std::shared_ptr<Template> makeTemplate(const std::string& name, std::string_view context);

    std::filesystem::path root_;
    const ComponentRegistry& classes_;
    Log& log_;
    std::optional<std::vector<std::string>> sceneList_;
    TemplateFinisher templateFinisher_;
    std::map<AssetTag, Kind> kinds_;
};

} // namespace Brackenfold::Engine
