#pragma once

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
class Material;
class Mesh;
class SoundClip;
class Template;
class Texture;

// The game's data folder: the scene list, object templates and assets, loaded on first use and kept.
//
//   scenes/list.json         {"scenes": ["00_Loading", "01_Menu", ...]}   the build order
//   scenes/NAME.json         a scene
//   templates/NAME.json      an object template (one top object)
//   meshes/NAME.json         {"vertices": [[x,y,z],...], "normals": [...], "uv": [[u,v],...],
//                             "indices": [...]}, or {"heightfield": {...}} for terrain (MeshRecipe.h)
//   materials/NAME.json      {"color": [r,g,b,a], "texture": "NAME"}
//   textures/, sounds/       image and sound files, loaded by the presentation layer
//
// Names are checked (isValidAssetName) before they become paths.
class AssetLibrary {
public:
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

    // nullptr (with an error in the log that names `context`) when the name is invalid or the file does not
    // load. Loaded objects are cached by name.
    std::shared_ptr<Template> findTemplate(std::string_view name, std::string_view context = {});
    std::shared_ptr<Mesh> findMesh(std::string_view name, std::string_view context = {});
    std::shared_ptr<Material> findMaterial(std::string_view name, std::string_view context = {});
    std::shared_ptr<Texture> findTexture(std::string_view name, std::string_view context = {});
    std::shared_ptr<SoundClip> findSound(std::string_view name, std::string_view context = {});

    // Registers an asset made in code (the builder's meshes, tests), found by name afterwards.
    void addMesh(std::string name, std::shared_ptr<Mesh> mesh);
    void addTemplate(std::string name, std::shared_ptr<Template> tmpl);

    // Runs on every template read from a file, right after it is read and before anyone gets it (the tank
    // builder assembles tanks from their construction records here). Setting one replaces the last.
    using TemplateFinisher = std::function<void(Template& tmpl, const std::filesystem::path& file)>;
    void setTemplateFinisher(TemplateFinisher finisher) { templateFinisher_ = std::move(finisher); }

private:
    std::filesystem::path root_;
    const ComponentRegistry& classes_;
    Log& log_;
    std::optional<std::vector<std::string>> sceneList_;
    TemplateFinisher templateFinisher_;
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<SoundClip>, std::less<>> sounds_;
};

} // namespace Brackenfold::Engine
