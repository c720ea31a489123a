/*
 * Works out an entry's kind and its lookup name from the path alone, never from the content, and
 * ignores ASCII letter case in both.
 */
#include "engine/assets/asset_names.h"

#include <array>
#include <utility>

namespace engine {

// Independent of the locale; bytes outside A to Z, including those of UTF-8 sequences, pass
// through unchanged.
std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

AssetKind AssetKindOfPath(std::string_view entryPath) {
    // The count must equal the number of rows: a spare element would hold an empty extension,
    // which matches every path.
    static const std::array<std::pair<std::string_view, AssetKind>, 16> kByExtension = {{
        {".controller.json", AssetKind::AnimatorController},
        {".anim.json", AssetKind::AnimationClip},
        {".prefab.json", AssetKind::ObjectTemplate},
        {".scene.json", AssetKind::Scene},
        {".mat.json", AssetKind::Material},
        {".bytes", AssetKind::Text},
        {".txt", AssetKind::Text},
        {".lua", AssetKind::Text},
        {".json", AssetKind::Text},
        {".png", AssetKind::Texture},
        {".jpg", AssetKind::Texture},
        {".jpeg", AssetKind::Texture},
        {".wav", AssetKind::Audio},
        {".ogg", AssetKind::Audio},
        {".ttf", AssetKind::Font},
        {".otf", AssetKind::Font},
    }};
    const std::string lower = ToLowerAscii(entryPath);
    for (const auto& [ext, kind] : kByExtension) {  // compound extensions come first
        // The size test keeps the subtraction from wrapping when the path is shorter than the
        // extension.
        if (lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) return kind;
    }
    return AssetKind::Unknown;
}

// Different entries can share a result: "a/Icon.png" and "b/icon.txt" both give "icon".
std::string ReducedAssetName(std::string_view path) {
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path = path.substr(slash + 1);
    if (const auto dot = path.find('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return ToLowerAscii(path);
}

}  // namespace engine
