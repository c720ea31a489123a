#pragma once
// How archive entries are named and typed: an entry is found by its reduced name (file name
// before its first ".", lower case) and its type comes from its extension.
#include <string>
#include <string_view>

namespace engine {

enum class AssetKind {
    Text,
    Texture,
    Audio,
    ObjectTemplate,
    Scene,
    Material,
    AnimatorController,
    AnimationClip,
    Font,
    Unknown
};

// The longest known extension wins, so "panel.prefab.json" is a template, not a text.
AssetKind AssetKindOfPath(std::string_view entryPath);

// "Templates/Panel.prefab.json" -> "panel".
std::string ReducedAssetName(std::string_view path);

std::string ToLowerAscii(std::string_view s);

}  // namespace engine
