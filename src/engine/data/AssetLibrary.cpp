#include "engine/data/AssetLibrary.h"

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/data/AssetNames.h"
#include "engine/data/FieldJson.h"
#include "engine/data/JsonFile.h"
#include "engine/data/MeshRecipe.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/scene/Mesh.h"

#include <nlohmann/json.hpp>

namespace Brackenfold::Engine {

using Json = nlohmann::json;

AssetLibrary::AssetLibrary(std::filesystem::path root, const ComponentRegistry& classes, Log& log)
    : root_(std::move(root)), classes_(classes), log_(log) {}

AssetLibrary::~AssetLibrary() {
    // A template may hold itself (or another that holds it) through a template field; emptying every
    // template first breaks those cycles, so that all of them are freed with the library.
    for (auto& entry : templates_)
        entry.second->container().unload();
}

namespace {

std::string where(std::string_view context) {
    return context.empty() ? std::string() : std::string(context) + ": ";
}

// `n` numbers that fit floats.
bool readFloats(const Json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!jsonFloat(j[i], out[i])) return false;
    return true;
}

} // namespace

const std::vector<std::string>& AssetLibrary::sceneList() {
    if (sceneList_) return *sceneList_;
    sceneList_.emplace();
    const std::filesystem::path file = root_ / "scenes" / "list.json";
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc) {
        log_.error("Scene list: " + error);
        return *sceneList_;
    }
    const Json* scenes = doc->is_object() && doc->contains("scenes") ? &(*doc)["scenes"] : nullptr;
    if (!scenes || !scenes->is_array()) {
        log_.error(file.string() + ": field 'scenes' must be an array of scene names.");
        return *sceneList_;
    }
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        if (!s.is_string() || !isValidAssetName(s.get<std::string>())) {
            log_.error(file.string() + ": field 'scenes', entry " + std::to_string(i) +
                       " is not a valid scene name; it is skipped.");
            continue;
        }
        sceneList_->push_back(s.get<std::string>());
    }
    return *sceneList_;
}

std::optional<int> AssetLibrary::sceneIndex(std::string_view name) {
    const auto& list = sceneList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::filesystem::path> AssetLibrary::sceneFile(std::string_view name) {
    // The name must be one of the list's (which are checked names): it never becomes a path on its own.
    const std::optional<int> index = sceneIndex(name);
    if (!index) return std::nullopt;
    return root_ / "scenes" / (sceneList()[static_cast<std::size_t>(*index)] + ".json");
}

std::shared_ptr<Template> AssetLibrary::findTemplate(std::string_view name, std::string_view context) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (!isValidAssetName(name)) {
        log_.error(where(context) + "'" + std::string(name) + "' is not a valid template name.");
        return nullptr;
    }
    const std::filesystem::path file = root_ / "templates" / (std::string(name) + ".json");
    SceneLoader loader(*this);
    // Cached before it is filled, so that a template that refers to itself (directly or not) gets itself.
    auto made = std::make_shared<Template>(std::string(name));
    templates_.emplace(std::string(name), made);
    if (!loader.fillTemplate(*made, file)) {
        templates_.erase(templates_.find(name));
        log_.error(where(context) + "template '" + std::string(name) + "' could not be loaded.");
        return nullptr;
    }
    if (templateFinisher_) templateFinisher_(*made, file);
    return made;
}

std::shared_ptr<Mesh> AssetLibrary::findMesh(std::string_view name, std::string_view context) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    if (!isValidAssetName(name)) {
        log_.error(where(context) + "'" + std::string(name) + "' is not a valid mesh name.");
        return nullptr;
    }
    const std::filesystem::path file = root_ / "meshes" / (std::string(name) + ".json");
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc || !doc->is_object()) {
        log_.error(where(context) + "mesh '" + std::string(name) +
                   "': " + (doc ? "not a mesh document" : error));
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::string(name);
    if (doc->contains("heightfield")) {
        // A terrain described by its shape; the grid, normals and texture coordinates are made here.
        std::string problem;
        std::vector<std::string> warnings;
        Heightfield field;
        if (doc->contains("vertices") || doc->contains("indices")) {
            problem = "give either 'heightfield' or 'vertices' and 'indices', not both.";
        } else if (readHeightfield((*doc)["heightfield"], field, problem, warnings)) {
            for (const std::string& w : warnings)
                log_.warning(where(context) + file.string() + ": " + w);
            field.build(*mesh);
            meshes_.emplace(std::string(name), mesh);
            return mesh;
        }
        log_.error(where(context) + file.string() + ": " + problem + " The mesh is not made.");
        return nullptr;
    }
    auto readList = [&](const char* key, std::size_t n, auto push) {
        if (!doc->contains(key)) return true;
        const Json& list = (*doc)[key];
        if (!list.is_array()) return false;
        for (const Json& item : list) {
            float v[3] = {0, 0, 0};
            if (!readFloats(item, v, n)) return false;
            push(v);
        }
        return true;
    };
    bool ok = readList("vertices", 3,
                       [&](float* v) {
                           mesh->vertices.push_back({v[0], v[1], v[2]});
                       }) &&
              readList("normals", 3,
                       [&](float* v) {
                           mesh->normals.push_back({v[0], v[1], v[2]});
                       }) &&
              readList("uv", 2, [&](float* v) {
                  mesh->uv.push_back({v[0], v[1]});
              });
    if (ok && doc->contains("indices")) {
        const Json& idx = (*doc)["indices"];
        ok = idx.is_array();
        for (std::size_t i = 0; ok && i < idx.size(); ++i) {
            ok = idx[i].is_number_unsigned() && idx[i].get<std::uint64_t>() < mesh->vertices.size();
            if (ok) mesh->indices.push_back(idx[i].get<std::uint32_t>());
        }
        ok = ok && mesh->indices.size() % 3 == 0;
    }
    if (!ok) {
        log_.error(
            where(context) + file.string() +
            ": 'vertices', 'normals', 'uv' or 'indices' is malformed (indices must name existing vertices, "
            "three per triangle).");
        return nullptr;
    }
    mesh->recalculateBounds();
    meshes_.emplace(std::string(name), mesh);
    return mesh;
}

std::shared_ptr<Material> AssetLibrary::findMaterial(std::string_view name, std::string_view context) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    if (!isValidAssetName(name)) {
        log_.error(where(context) + "'" + std::string(name) + "' is not a valid material name.");
        return nullptr;
    }
    const std::filesystem::path file = root_ / "materials" / (std::string(name) + ".json");
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc || !doc->is_object()) {
        log_.error(where(context) + "material '" + std::string(name) +
                   "': " + (doc ? "not a material document" : error));
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    material->name = std::string(name);
    if (doc->contains("color")) {
        float c[4] = {1, 1, 1, 1};
        const Json& jc = (*doc)["color"];
        if (readFloats(jc, c, jc.is_array() && jc.size() == 3 ? 3 : 4))
            material->color = {c[0], c[1], c[2], c[3]};
        else
            log_.error(file.string() + ": field 'color' must be [r, g, b] or [r, g, b, a]; it stays white.");
    }
    if (doc->contains("texture")) {
        const Json& t = (*doc)["texture"];
        if (t.is_string())
            material->mainTexture = findTexture(t.get<std::string>(), file.string() + ", field 'texture'");
        else
            log_.error(file.string() + ": field 'texture' must be a texture name.");
    }
    materials_.emplace(std::string(name), material);
    return material;
}

std::shared_ptr<Texture> AssetLibrary::findTexture(std::string_view name, std::string_view context) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (!isValidAssetName(name)) {
        log_.error(where(context) + "'" + std::string(name) + "' is not a valid texture name.");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::string(name);
    textures_.emplace(std::string(name), texture);
    return texture;
}

std::shared_ptr<SoundClip> AssetLibrary::findSound(std::string_view name, std::string_view context) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second;
    if (!isValidAssetName(name)) {
        log_.error(where(context) + "'" + std::string(name) + "' is not a valid sound name.");
        return nullptr;
    }
    auto clip = std::make_shared<SoundClip>();
    clip->name = std::string(name);
    sounds_.emplace(std::string(name), clip);
    return clip;
}

void AssetLibrary::addMesh(std::string name, std::shared_ptr<Mesh> mesh) {
    meshes_[std::move(name)] = std::move(mesh);
}

void AssetLibrary::addTemplate(std::string name, std::shared_ptr<Template> tmpl) {
    templates_[std::move(name)] = std::move(tmpl);
}

} // namespace Brackenfold::Engine
