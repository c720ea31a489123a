#pragma once
// Loading scene files into live objects and saving subtrees back.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/scene_format.h"

namespace engine {

// Builds every root of the scene file as scene roots. Objects are assembled inactive, fields are
// set, then the "active" flags apply, so Awake sees its fields. On error nothing stays behind and
// SceneFormatError names the file and the field.
std::vector<GameObject*> LoadScene(const std::filesystem::path& file, AssetResolver* resolver = DefaultAssetResolver());
std::vector<GameObject*> LoadSceneFromString(std::string_view json, const std::string& sourceName,
                                             AssetResolver* resolver = DefaultAssetResolver());

// The subtree as a template tree. References inside it become paths; assets become {archive,
// asset} through the resolver; other outside references are written as null (with a warning).
SceneJson SaveSubtree(GameObject* root, const AssetResolver* resolver = DefaultAssetResolver());
std::string SaveSubtreeToString(GameObject* root, const AssetResolver* resolver = DefaultAssetResolver());
// Writes to a temporary file then renames it, so a failed write leaves the old file intact.
void SaveSubtreeToFile(GameObject* root, const std::filesystem::path& file,
                       const AssetResolver* resolver = DefaultAssetResolver());

namespace detail {
// Reader and writer used by Instantiate: outside references travel through `externals`. With
// `rootActive` the root is left inactive and its "active" flag returned there.
GameObject* BuildTree(const SceneJson& tree, Transform* parent, const std::string& sourceName, AssetResolver* resolver,
                      const std::vector<Ref<Object>>* externals, bool* rootActive = nullptr);
SceneJson WriteTree(GameObject* root, const AssetResolver* resolver, std::vector<Ref<Object>>* externals);
}  // namespace detail

}  // namespace engine
