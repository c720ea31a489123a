#pragma once
// Turns an entry's bytes into the asset object a caller asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/asset_names.h"
#include "engine/assets/asset_types.h"

namespace engine {

// What a load asks for; Any takes the entry's own type.
enum class AssetType { Any, Text, Texture, Sprite, Audio, Template, Font, AnimatorController, AnimationClip };

template <class T>
constexpr AssetType AssetTypeOf() {
    if constexpr (std::is_same_v<T, TextAsset>)
        return AssetType::Text;
    else if constexpr (std::is_same_v<T, Texture2D>)
        return AssetType::Texture;
    else if constexpr (std::is_same_v<T, Sprite>)
        return AssetType::Sprite;
    else if constexpr (std::is_same_v<T, AudioClip>)
        return AssetType::Audio;
    else if constexpr (std::is_same_v<T, ObjectTemplate>)
        return AssetType::Template;
    else if constexpr (requires { T::kAssetType; })
        return T::kAssetType;
    else
        return AssetType::Any;
}

// Asset types defined above this layer (fonts in the UI's text layer, the animation library's
// controllers and clips) say here how they are
// made from an entry's bytes and how to recognise one.
struct AssetMaker {
    std::function<std::shared_ptr<Object>(std::string name, std::vector<std::uint8_t> bytes)> make;
    std::function<bool(const Object*)> isOfType;
};
void RegisterAssetMaker(AssetType type, AssetMaker maker);

// The entry kinds that can give each requested type.
std::vector<AssetKind> KindsFor(AssetType type);

// The asset's own name: the file name without its extensions, letter case kept.
std::string AssetObjectName(std::string_view entryPath);

// Throws (ImageDecodeError, AudioHeaderError) when the bytes are not what the entry claims;
// null for kinds that have no asset type here.
std::shared_ptr<Object> MakeAsset(std::string_view entryPath, std::vector<std::uint8_t> bytes, AssetType type);

std::shared_ptr<Texture2D> MakeTexture(std::string_view entryPath, std::span<const std::uint8_t> bytes);
std::shared_ptr<Sprite> MakeSpriteOf(std::shared_ptr<Texture2D> texture);

}  // namespace engine

namespace engine {
// Whether an object is of the type a load asked for (Any: every object).
bool IsAssetOfType(const Object* object, AssetType type);
}  // namespace engine
