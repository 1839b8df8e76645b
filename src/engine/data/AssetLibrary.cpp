/*
 * Hands out named game assets, made on first request and kept in a cache per asset type, so later
 * requests share the same object. The constructor registers templates and meshes; other types join
 * through addKindOf, which stores a maker function under the type's tag. A request goes through
 * findAsset, which tries the cache, checks the name, then runs the maker, and a maker may call
 * back into the library while it works. The scene list is separate: it is read once, on first use,
 * and sceneIndex and sceneFile both answer from it.
 */
#include "engine/data/AssetLibrary.h"

#include "engine/core/Log.h"
#include "engine/data/AssetNames.h"
#include "engine/data/FieldJson.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Mesh.h"
#include "engine/data/MeshRecipe.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"

#include <nlohmann/json.hpp>

namespace Brackenfold::Engine {

using Json = nlohmann::json;

namespace {

// Declared ahead because the constructor registers it before its definition; both unnamed
// namespace blocks in this file are one namespace, so they name the same function.
std::shared_ptr<Mesh> makeMesh(AssetLibrary& assets, const std::string& name, std::string_view context);

} // namespace

AssetLibrary::AssetLibrary(std::filesystem::path root, const ComponentRegistry& classes, Log& log)
    : root_(std::move(root)), classes_(classes), log_(log) {
    addKind<Template>("template",
                      [](AssetLibrary& assets, const std::string& name, std::string_view context) {
                          return assets.makeTemplate(name, context);
                      });
    addKind<Mesh>("mesh", makeMesh);
}

AssetLibrary::~AssetLibrary() {
    // A template may hold itself (or another that holds it) through a template field; emptying every
    // template first breaks those cycles, so that all of them are freed with the library.
    for (auto& entry : kinds_[assetTag<Template>()].cache)
        static_cast<Template*>(entry.second.get())->container().unload();
}

// ---- the kinds ----------------------------------------------------------------------------------------

void AssetLibrary::addKindOf(AssetTag tag, std::string kindName, Maker<void> make) {
    if (auto it = kinds_.find(tag); it != kinds_.end()) {
        log_.error("Asset kind '" + kindName + "' is registered twice; the first registration ('" +
                   it->second.name + "') stays.");
        return;
    }
    kinds_.emplace(tag, Kind{std::move(kindName), std::move(make), {}});
}

// The returned view points into a map entry, which is never erased, or at a literal, so it stays
// valid as long as the library does.
std::string_view AssetLibrary::kindName(AssetTag kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? std::string_view("asset") : std::string_view(it->second.name);
}

std::shared_ptr<void> AssetLibrary::findAsset(AssetTag tag, std::string_view name, std::string_view context) {
    auto it = kinds_.find(tag);
    if (it == kinds_.end()) {
        log_.error(assetContext(context) + "'" + std::string(name) +
                   "' cannot be loaded: no asset kind is registered for this type.");
        return nullptr;
    }
    Kind& kind = it->second; // map entries stay where they are while makers add kinds' assets
    // The cache comes before the name check, so an asset added in code is found even under a name
    // that isValidAssetName would refuse.
    if (auto cached = kind.cache.find(name); cached != kind.cache.end()) return cached->second;
    if (!isValidAssetName(name)) {
        log_.error(assetContext(context) + "'" + std::string(name) + "' is not a valid " + kind.name +
                   " name.");
        return nullptr;
    }
    const std::string key(name);
    std::shared_ptr<void> made = kind.make(*this, key, context);
    // A failure is not remembered: the next request for that name runs the maker again and logs
    // again.
    if (made)
        kind.cache.emplace(key, made); // a maker that added its asset early has it there already
    else
        kind.cache.erase(key);
    return made;
}

void AssetLibrary::addAsset(AssetTag tag, std::string name, std::shared_ptr<void> asset) {
    auto it = kinds_.find(tag);
    if (it == kinds_.end()) {
        log_.error("Asset '" + name + "' is not added: no asset kind is registered for its type.");
        return;
    }
    // Assigning replaces an existing entry, where emplace would keep it; whoever already holds the
    // old asset keeps it alive through their own shared_ptr.
    it->second.cache[std::move(name)] = std::move(asset);
}

// ---- the scene list -----------------------------------------------------------------------------------

const std::vector<std::string>& AssetLibrary::sceneList() {
    if (sceneList_) return *sceneList_;
    // The list exists, empty, before the file is read, so a failed read is remembered: later calls
    // return the empty list without reading or logging again.
    sceneList_.emplace();
    const std::filesystem::path file = root_ / "scenes" / "list.json";
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc) {
        log_.error("Scene list: " + error);
        return *sceneList_;
    }
    // The contains test has to come first, since operator[] on a const nlohmann object must not be
    // given a missing key.
    const Json* scenes = doc->is_object() && doc->contains("scenes") ? &(*doc)["scenes"] : nullptr;
    if (!scenes || !scenes->is_array()) {
        log_.error(file.string() + ": field 'scenes' must be an array of scene names.");
        return *sceneList_;
    }
    // Skipped entries leave no gap, so a scene's index counts only accepted names: in ["A", 5,
    // "B"] the error reports entry 1, and B gets index 1.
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

// A linear search where the first match wins: with A, B, A in the list, A gives 0.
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

// ---- data's own kinds: templates and meshes ---------------------------------------------------------

std::shared_ptr<Template> AssetLibrary::makeTemplate(const std::string& name, std::string_view context) {
    const std::filesystem::path file = root_ / "templates" / (name + ".json");
    SceneLoader loader(*this);
    // Cached before it is filled, so that a template that refers to itself (directly or not) gets itself.
    auto made = std::make_shared<Template>(name);
    add<Template>(name, made);
    // On failure the early cache entry still exists here; findAsset removes it once it sees the
    // nullptr.
    if (!loader.fillTemplate(*made, file)) {
        log_.error(assetContext(context) + "template '" + name + "' could not be loaded.");
        return nullptr;
    }
    if (templateFinisher_) templateFinisher_(*made, file);
    return made;
}

namespace {

// A mesh file: a heightfield, or vertices with their normals, texture coordinates and triangles.
std::shared_ptr<Mesh> makeMesh(AssetLibrary& assets, const std::string& name, std::string_view context) {
    Log& log = assets.log();
    const std::string where = assetContext(context);
    const std::filesystem::path file = assets.root() / "meshes" / (name + ".json");
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc || !doc->is_object()) {
        log.error(where + "mesh '" + name + "': " + (doc ? "not a mesh document" : error));
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    if (doc->contains("heightfield")) {
        // A terrain described by its shape; the grid, normals and texture coordinates are made here.
        std::string problem;
        std::vector<std::string> warnings;
        Heightfield field;
        if (doc->contains("vertices") || doc->contains("indices")) {
            problem = "give either 'heightfield' or 'vertices' and 'indices', not both.";
        } else if (readHeightfield((*doc)["heightfield"], field, problem, warnings)) {
            for (const std::string& w : warnings)
                log.warning(where + file.string() + ": " + w);
            field.build(*mesh);
            return mesh;
        }
        log.error(where + file.string() + ": " + problem + " The mesh is not made.");
        return nullptr;
    }
    // A missing list counts as success and stays empty, so each of these lists is optional. An
    // item must hold exactly n numbers, and n may not exceed 3, the size of v.
    auto readList = [&](const char* key, std::size_t n, auto push) {
        if (!doc->contains(key)) return true;
        const Json& list = (*doc)[key];
        if (!list.is_array()) return false;
        for (const Json& item : list) {
            float v[3] = {0, 0, 0};
            if (!jsonFloats(item, v, n)) return false;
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
    // Indices come after the vertices because each one is checked against the number of vertices
    // already read.
    if (ok && doc->contains("indices")) {
        const Json& idx = (*doc)["indices"];
        ok = idx.is_array();
        for (std::size_t i = 0; ok && i < idx.size(); ++i) {
            // nlohmann parses whole numbers without a minus sign as unsigned, so -1 and 1.0 both
            // fail. The comparison is made in 64 bits before narrowing: 4294967296 cut to 32 bits
            // would become 0 and pass for a real index.
            ok = idx[i].is_number_unsigned() && idx[i].get<std::uint64_t>() < mesh->vertices.size();
            if (ok) mesh->indices.push_back(idx[i].get<std::uint32_t>());
        }
        // Four indices fail here, since 4 % 3 is 1; an empty array passes.
        ok = ok && mesh->indices.size() % 3 == 0;
    }
    if (!ok) {
        log.error(
            where + file.string() +
            ": 'vertices', 'normals', 'uv' or 'indices' is malformed (indices must name existing vertices, "
            "three per triangle).");
        return nullptr;
    }
    mesh->recalculateBounds();
    return mesh;
}

} // namespace

} // namespace Brackenfold::Engine
