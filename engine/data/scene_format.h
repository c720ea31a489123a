#pragma once
// The scene/template file format: JSON trees of
//   {name, active, layer, tag, components: [{type, ...fields}], children: [...]}
// Field values: JSON scalars; arrays of numbers for value types (Vector3 [x,y,z], Quaternion
// [x,y,z,w], Color [r,g,b,a], Rect [x,y,w,h]); {"ref": "Root/Child"} for an object of the same file
// (with "component": "Type" and optional "index" for one of its components; "Name[2]" picks the
// third sibling of that name); {"archive": ..., "asset": ...} for an asset.
// A scene file holds {"roots": [tree, ...]} (or an array of trees); a template file one tree.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/variant.h"

namespace engine {

using SceneJson = nlohmann::ordered_json;

// A malformed scene or template file: names the file and the field.
class SceneFormatError : public std::runtime_error {
public:
    SceneFormatError(std::string file, std::string field, const std::string& problem)
        : std::runtime_error(file + ": " + (field.empty() ? "" : field + ": ") + problem),
          file_(std::move(file)),
          field_(std::move(field)) {}
    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }

private:
    std::string file_, field_;
};

// Finds assets named in scene files; the asset library implements it.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    // Null when there is no such asset.
    virtual Ref<Object> Resolve(const AssetRef& ref) = 0;
    // The name of an asset object, for saving; nullopt for objects that are not assets.
    virtual std::optional<AssetRef> Identify(const Object& obj) const = 0;
};

// The resolver loaders use when none is given (null: asset references load as null, with a warning).
void SetDefaultAssetResolver(AssetResolver* resolver);
AssetResolver* DefaultAssetResolver();

// A parsed template (object tree) ready to instantiate any number of times. The template asset of
// an archive keeps its text; parse it once into this and instantiate from here.
class ParsedTemplate {
public:
    // Throws SceneFormatError on JSON syntax errors or when the top level is not an object.
    static ParsedTemplate Parse(std::string_view text, std::string sourceName);
    static ParsedTemplate LoadFile(const std::filesystem::path& file);
    ParsedTemplate(SceneJson tree, std::string sourceName) : tree_(std::move(tree)), source_(std::move(sourceName)) {}

    const SceneJson& tree() const { return tree_; }
    const std::string& sourceName() const { return source_; }

private:
    SceneJson tree_;
    std::string source_;
};

}  // namespace engine
