#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

class AssetLibrary;
class Runtime;
class Scene;
class Template;

// Builds objects from scene and template files.
//
// File format (JSON):
//   {"objects": [ OBJECT, ... ]}
//   OBJECT = {"name": "Hull", "id": "hull", "tag": "Untagged", "layer": 11, "active": true,
//             "position": [x,y,z], "rotation": [ex,ey,ez] (Euler degrees), "scale": [x,y,z],
//             "components": [ {"class": "Drive_Control_CS", "id": "drive", "enabled": true,
//                              "fields": {"Max_Speed": 7.0, ...}}, ... ],
//             "children": [ OBJECT, ... ]}
// Only "name" is required. Field values by type: numbers, true/false, strings, [x,y(,z)] vectors, Euler
// rotations [x,y,z], colours [r,g,b(,a)], arrays, records as objects of their fields, curves as
// [[time, value, inTangent, outTangent], ...]; an object reference is the "id" of an object in the same
// file, a component reference the "id" of a component (or of an object, meaning its first component of
// the field's class), a template reference a template name, an asset reference an asset name; null or ""
// leaves a reference empty.
//
// Broken data never stops the game: an unknown field is a warning and is skipped; a value of the wrong
// type, a whole number its field's type cannot hold, a number beyond the float range or a value outside
// the field's registered FieldRange is an error and the field keeps its default; an unknown component class
// is an error and the object is still made; a reference that does not resolve is an error and stays empty.
// Each message names the file, the object's path, the component and the field.
class SceneLoader {
public:
    explicit SceneLoader(AssetLibrary& assets);

    // Fills `scene` from a file; components are attached without their creation calls (the caller runs
    // `scene.createPending()`). False when the file cannot be read or is not a scene at all.
    bool loadInto(Scene& scene, const std::filesystem::path& file);
    // Same, from text; `fileLabel` names the source in messages.
    bool loadTextInto(Scene& scene, std::string_view text, std::string_view fileLabel);
    // Fills a template from a file; false when it cannot be read or does not have exactly one top object.
    bool fillTemplate(Template& tmpl, const std::filesystem::path& file);

private:
    AssetLibrary& assets_;
};

} // namespace Brackenfold::Engine
