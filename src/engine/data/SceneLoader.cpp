/*
 * Builds nodes and components in a Scene from JSON text or files, in two passes. SceneLoader
 * parses the document and hands it to a FileReader made for that one call, which walks the object
 * tree parents first: each node, then its components with their fields, then its children. Ids and
 * references met on the way are only collected, and are matched once the whole tree exists, so a
 * reference may point forwards or backwards in the file. A bad value is logged and leaves the
 * default, while a document that cannot be used at all makes the load return false.
 */
#include "engine/data/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/FieldJson.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <limits>
#include <map>

namespace Brackenfold::Engine {

using Json = nlohmann::json;

SceneLoader::SceneLoader(AssetLibrary& assets) : assets_(assets) {}

namespace {

// How deep objects may nest in a file. The game's deepest trees (a tank: root, hull, group, wheel, sphere;
// the screens) are under a dozen levels; a file far past that is broken, and every level costs stack.
constexpr int kMaxObjectDepth = 100;

// One file being read: the id table and the references to resolve once every object exists.
class FileReader {
public:
    FileReader(AssetLibrary& assets, Scene& scene, std::string label)
        : assets_(assets), log_(assets.log()), scene_(scene), label_(std::move(label)) {}

    bool read(const Json& doc, bool singleRoot);

private:
    // A reference field waiting for its target. `handle` points straight into the field's storage,
    // so that storage must not move before resolve() runs; `where` lets a failure found that late
    // still name the field.
    struct PendingRef {
        HandleBase* handle;
        const FieldType* type;
        std::string id;
        std::string where;
    };

    void readObject(const Json& j, Node* parent, std::size_t index, int depth = 1);
    void readComponent(const Json& j, Node& node);
    void readFields(const Json& fields, Component& c, const std::string& where);
    // Writes `j` into `value` of `type`, or leaves the default and logs why it does not fit. `where` names
    // the file, object and component; `field` the field's path inside the component ("Wheels[2].Radius").
    void write(const FieldType& type, const FieldRange& range, const Json& j, void* value,
               const std::string& where, const std::string& field);
    void readRecord(const RecordInfo& record, const Json& j, void* value, const std::string& where,
                    const std::string& field);
    void resolve();
    void remember(const std::string& id, Object* target, const std::string& where);

    std::string at(const Node& node) const { return label_ + ": object '" + node.path() + "'"; }

    AssetLibrary& assets_;
    Log& log_;
    Scene& scene_;
    std::string label_;
    // Objects and components share one id space, and it lasts for one file, so two files may use
    // the same id without clashing.
    std::map<std::string, Object*, std::less<>> ids_;
    std::vector<PendingRef> refs_;
};

// Checks the outer shape before making anything, so false means the scene was left untouched. Past
// these checks the result is true even if every entry of the array is refused; errors inside
// objects are only logged.
bool FileReader::read(const Json& doc, bool singleRoot) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        log_.error(label_ + ": field 'objects' must be an array of objects.");
        return false;
    }
    const Json& objects = doc["objects"];
    if (singleRoot && objects.size() != 1) {
        log_.error(label_ + ": a template has exactly one top object, this file has " +
                   std::to_string(objects.size()) + ".");
        return false;
    }
    for (const auto& [key, value] : doc.items())
        if (key != "objects") log_.warning(label_ + ": unknown field '" + key + "' skipped.");
    for (std::size_t i = 0; i < objects.size(); ++i)
        readObject(objects[i], nullptr, i);
    // Must come after the whole loop: entry 0 may refer to an id that is first met in entry 3.
    resolve();
    return true;
}

// emplace leaves an existing entry alone, so all references to a repeated id go to its first
// holder. An object registers its own id before its components and children are read, so it wins a
// clash with them wherever the ids stand in the text.
void FileReader::remember(const std::string& id, Object* target, const std::string& where) {
    if (!ids_.emplace(id, target).second)
        log_.error(where + ": id '" + id + "' is used twice in this file; the first one counts.");
}

// `index` is the place in the parent's array, used in messages for entries without a usable name.
// Top objects have depth 1, so level 100 is still built and level 101 is logged and dropped.
void FileReader::readObject(const Json& j, Node* parent, std::size_t index, int depth) {
    const std::string parentPath = parent ? parent->path() + "/" : std::string();
    if (depth > kMaxObjectDepth) {
        log_.error(label_ + ": object " + std::to_string(index) + " under '" + parentPath +
                   "' lies deeper than " + std::to_string(kMaxObjectDepth) +
                   " levels; it and everything below it are skipped.");
        return;
    }
    if (!j.is_object()) {
        log_.error(label_ + ": object " + std::to_string(index) + " under '" + parentPath +
                   "' is not a JSON object; it is skipped.");
        return;
    }
    std::string name = "Object";
    if (j.contains("name") && j["name"].is_string()) {
        name = j["name"].get<std::string>();
    } else {
        log_.error(label_ + ": object " + std::to_string(index) + " under '" + parentPath +
                   "' has no string field 'name'; it is named 'Object'.");
    }
    Node& node = scene_.createNode(name, parent);
    const std::string where = at(node);

    // A missing key falls back silently, a malformed one with an error. The vector is taken whole
    // or not at all: [1, "a", 3] returns `fallback`, not a mix with x = 1.
    auto vec3 = [&](const char* key, Vec3 fallback) {
        if (!j.contains(key)) return fallback;
        const Json& v = j[key];
        Vec3 out;
        if (v.is_array() && v.size() == 3 && jsonFloat(v[0], out.x) && jsonFloat(v[1], out.y) &&
            jsonFloat(v[2], out.z))
            return out;
        log_.error(where + ": field '" + key +
                   "' must be [x, y, z] of finite numbers; it stays at its default.");
        return fallback;
    };
    for (const auto& [key, value] : j.items()) {
        if (key == "name" || key == "children" || key == "components" || key == "position" ||
            key == "rotation" || key == "scale")
            continue;
        if (key == "id") {
            if (value.is_string())
                remember(value.get<std::string>(), &node, where);
            else
                log_.error(where + ": field 'id' must be a string.");
        } else if (key == "tag") {
            if (value.is_string())
                node.setTag(value.get<std::string>());
            else
                log_.error(where + ": field 'tag' must be a string; the tag stays 'Untagged'.");
        } else if (key == "layer") {
            long long layer = -1;
            // Two limits apply: jsonInt refuses what is not a whole number an int can hold, then
            // the range test refuses values such as 32 that fit an int but are no layer.
            if (jsonInt(value, fieldTypeOf<int>(), layer) == JsonInt::Fits && layer >= 0 && layer <= 31)
                node.setLayer(static_cast<int>(layer));
            else
                log_.error(where + ": field 'layer' must be a whole number from 0 to 31; the layer stays 0.");
        } else if (key == "active") {
            if (value.is_boolean())
                node.setActive(value.get<bool>());
            else
                log_.error(where + ": field 'active' must be true or false; the object stays active.");
        } else {
            log_.warning(where + ": unknown field '" + key + "' skipped.");
        }
    }
    // Set even when the file lacks these keys, so the fallbacks given here (origin, no rotation,
    // scale 1) are what an object gets by default.
    node.transform().setLocalPosition(vec3("position", Vec3{}));
    node.transform().setLocalRotation(Quat::fromEuler(vec3("rotation", Vec3{})));
    node.transform().setLocalScale(vec3("scale", Vec3{1, 1, 1}));

    if (j.contains("components")) {
        const Json& list = j["components"];
        if (list.is_array()) {
            for (const Json& c : list)
                readComponent(c, node);
        } else {
            log_.error(where + ": field 'components' must be an array.");
        }
    }
    if (j.contains("children")) {
        const Json& list = j["children"];
        if (list.is_array()) {
            for (std::size_t i = 0; i < list.size(); ++i)
                readObject(list[i], &node, i, depth + 1);
        } else {
            log_.error(where + ": field 'children' must be an array.");
        }
    }
}

void FileReader::readComponent(const Json& j, Node& node) {
    const std::string objectWhere = at(node);
    if (!j.is_object() || !j.contains("class") || !j["class"].is_string()) {
        log_.error(objectWhere + ": a component without a string field 'class' is skipped.");
        return;
    }
    const std::string className = j["class"].get<std::string>();
    const ClassInfo* cls = assets_.classes().find(className);
    if (!cls) {
        log_.error(objectWhere + ": unknown component class '" + className +
                   "'; the object is made without it.");
        return;
    }
    if (!cls->canCreate()) {
        log_.error(objectWhere + ": component class '" + className + "' cannot be created on its own.");
        return;
    }
    // The component holds its default values before any key is read, which is why a refused field
    // needs no more than a message. Its creation calls wait for the caller, so they see the loaded
    // values.
    Component& c = *node.add(*cls, false);
    const std::string where = objectWhere + ", component '" + className + "'";
    for (const auto& [key, value] : j.items()) {
        if (key == "class") continue;
        if (key == "id") {
            if (value.is_string())
                remember(value.get<std::string>(), &c, where);
            else
                log_.error(where + ": field 'id' must be a string.");
        } else if (key == "enabled") {
            if (value.is_boolean())
                c.setEnabled(value.get<bool>());
            else
                log_.error(where + ": field 'enabled' must be true or false; the component stays enabled.");
        } else if (key == "fields") {
            if (value.is_object())
                readFields(value, c, where);
            else
                log_.error(where + ": field 'fields' must be an object of field values.");
        } else {
            log_.warning(where + ": unknown field '" + key + "' skipped.");
        }
    }
}

// The class information gives each name a type, a range and an address inside the component, and
// write() stores straight to that address. Fields the file does not name are not touched.
void FileReader::readFields(const Json& fields, Component& c, const std::string& where) {
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = c.classInfo().findField(key);
        if (!f) {
            log_.warning(where + ": unknown field '" + key + "' skipped.");
            continue;
        }
        write(*f->type, f->range, value, f->address(&c), where, key);
    }
}

// The same walk as readFields for a record inside a field, with member addresses counted from
// `value`. Only `field` grows on the way down, so member Recoil of field Gun is reported as
// Gun.Recoil while `where` still names the component.
void FileReader::readRecord(const RecordInfo& record, const Json& j, void* value, const std::string& where,
                            const std::string& field) {
    for (const auto& [key, item] : j.items()) {
        const FieldInfo* f = record.find(key);
        if (!f) {
            log_.warning(where + ": unknown field '" + field + "." + key + "' skipped.");
            continue;
        }
        write(*f->type, f->range, item, f->address(value), where, field + "." + key);
    }
}

// Works in two steps: jsonFieldFits judges the value, and only then does the switch convert it
// without further checks. A new FieldKind therefore needs its check there as well as its case
// here. Records and arrays come back into write() for each part, with that part's own type.
void FileReader::write(const FieldType& type, const FieldRange& range, const Json& j, void* value,
                       const std::string& owner, const std::string& field) {
    // `where` serves this field's own messages; nested calls get `owner` instead, or the field
    // part would appear twice in their text.
    const std::string where = owner + ", field '" + field + "'";
    std::string why;
    if (!jsonFieldFits(type, range, j, why, &assets_)) {
        log_.error(where + ": " + why + "; the default stays.");
        return;
    }
    // Checked: every number fits its field (and a float).
    auto f = [&](std::size_t i) { return j[i].get<float>(); };
    switch (type.kind) {
    case FieldKind::Bool: *static_cast<bool*>(value) = j.get<bool>(); break;
    case FieldKind::Int: {
        long long x = 0;
        jsonInt(j, type, x);
        writeIntField(type, value, x);
        break;
    }
    case FieldKind::Float: *static_cast<float*>(value) = j.get<float>(); break;
    case FieldKind::String: *static_cast<std::string*>(value) = j.get<std::string>(); break;
    case FieldKind::Vec2: *static_cast<Vec2*>(value) = jsonVector<Vec2>(j); break;
    case FieldKind::Vec3: *static_cast<Vec3*>(value) = jsonVector<Vec3>(j); break;
    case FieldKind::Quat: *static_cast<Quat*>(value) = Quat::fromEuler(f(0), f(1), f(2)); break;
    // Alpha is optional: [1, 0, 0] becomes {1, 0, 0, 1}, fully opaque, while [1, 0, 0, 0.5] keeps
    // its own.
    case FieldKind::Color:
        *static_cast<Color*>(value) = {f(0), f(1), f(2), j.size() == 4 ? f(3) : 1.0f};
        break;
    // The target may not exist yet, so the handle is only queued. It is reset first, so null, an
    // empty string or an id that does not resolve leaves it empty whatever the default was.
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef: {
        HandleBase* h = type.handle(value);
        h->reset();
        if (j.is_string() && !j.get<std::string>().empty())
            refs_.push_back({h, &type, j.get<std::string>(), where});
        break;
    }
    // Asset references, through the library's kind of the field's type: an explicit null or "" leaves the
    // reference empty; a name that does not load (or a type without a kind) is logged by the library with
    // `where` and leaves it empty too.
    case FieldKind::Asset: {
        const std::string name = j.is_string() ? j.get<std::string>() : std::string();
        type.setAsset(value, name.empty() ? nullptr : assets_.findAsset(type.assetTag, name, where));
        break;
    }
    // Tangents are optional and count as 0: [0.5, 2] becomes the key (0.5, 2, 0, 0). The curve is
    // replaced as a whole, so no default keys remain in it.
    case FieldKind::Curve: {
        std::vector<Keyframe> keys;
        for (const Json& k : j)
            keys.push_back({k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0.0f,
                            k.size() == 4 ? k[3].get<float>() : 0.0f});
        *static_cast<Curve*>(value) = Curve(std::move(keys));
        break;
    }
    case FieldKind::Record: readRecord(*type.record(), j, value, owner, field); break;
    case FieldKind::Array:
        // The file's array replaces the default one; its elements start from their type's defaults.
        type.arrayResize(value, 0);
        // Sized once, before any element is written: handles inside elements are queued by
        // address, and growing the array afterwards could move them and leave refs_ pointing at
        // freed memory.
        type.arrayResize(value, j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            write(*type.element, range, j[i], type.arrayAt(value, i), owner,
                  field + "[" + std::to_string(i) + "]");
        break;
    }
}

// The second pass. The handles were already reset in write(), so skipping one with `continue`
// leaves it empty, and a failure affects that one reference only.
void FileReader::resolve() {
    for (const PendingRef& r : refs_) {
        auto it = ids_.find(r.id);
        if (it == ids_.end()) {
            log_.error(r.where + ": no object or component with id '" + r.id +
                       "' in this file; the reference stays empty.");
            continue;
        }
        Object* target = it->second;
        // An object reference may also give a component's id; it then means the object that
        // carries the component.
        if (r.type->kind == FieldKind::NodeRef) {
            if (auto* c = dynamic_cast<Component*>(target)) target = &c->node();
            r.handle->assign(target);
            continue;
        }
        const ClassInfo& wanted = *r.type->refClass();
        Component* found = nullptr;
        // A component's id must name one of the wanted class or a class derived from it; other
        // components on the same object are not tried.
        if (auto* c = dynamic_cast<Component*>(target)) {
            if (c->classInfo().isA(wanted)) found = c;
        } else {
            // The cast holds because remember() is given only nodes and components, and components
            // were handled just above. Another kind of target would need its own branch before
            // this one.
            found = static_cast<Node*>(target)->get(wanted);
        }
        if (!found) {
            log_.error(r.where + ": '" + r.id + "' is not a " + wanted.name() +
                       "; the reference stays empty.");
            continue;
        }
        r.handle->assign(found);
    }
}

} // namespace

bool SceneLoader::loadTextInto(Scene& scene, std::string_view text, std::string_view fileLabel) {
    std::string error;
    const std::optional<Json> doc = parseJson(text, fileLabel, error);
    if (!doc) {
        assets_.log().error(error);
        return false;
    }
    FileReader reader(assets_, scene, std::string(fileLabel));
    return reader.read(*doc, false);
}

bool SceneLoader::loadInto(Scene& scene, const std::filesystem::path& file) {
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc) {
        assets_.log().error(error);
        return false;
    }
    FileReader reader(assets_, scene, file.string());
    return reader.read(*doc, false);
}

// Reads into the template's own container with the single-root rule on. A file with two top
// objects is refused before any node is made, while errors inside the one object are logged and
// still give true.
bool SceneLoader::fillTemplate(Template& tmpl, const std::filesystem::path& file) {
    std::string error;
    const std::optional<Json> doc = readJsonFile(file, error);
    if (!doc) {
        assets_.log().error(error);
        return false;
    }
    FileReader reader(assets_, tmpl.container(), file.string());
    if (!reader.read(*doc, true)) return false;
    if (!tmpl.root()) { // the one entry was not an object, so nothing was made
        assets_.log().error(file.string() + ": a template has exactly one top object, this file has none.");
        return false;
    }
    return true;
}

} // namespace Brackenfold::Engine
