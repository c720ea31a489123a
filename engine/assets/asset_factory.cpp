/*
 * Builds an engine object from the bytes of an archive entry. The entry's extension decides the
 * class, and the requested type only chooses between a texture and a sprite over it. Text,
 * pictures, audio and templates are made here, while fonts, animator controllers and animation
 * clips go through a table of makers that has to be filled with RegisterAssetMaker before such an
 * entry is loaded. Until then MakeAsset gives null and IsAssetOfType gives false for them. The
 * table has no lock of its own.
 */
#include "engine/assets/asset_factory.h"

#include <map>

#include "engine/assets/image_decode.h"

namespace engine {
namespace {

// Created on first use, so a static initialiser in another source file can register a maker
// whatever the initialisation order. It is never deleted, so it stays valid during static
// destruction.
std::map<AssetType, AssetMaker>& Makers() {
    static auto* makers = new std::map<AssetType, AssetMaker>();
    return *makers;
}

const AssetMaker* MakerFor(AssetType type) {
    const auto it = Makers().find(type);
    return it == Makers().end() ? nullptr : &it->second;
}

}  // namespace

// Registering a type again replaces its earlier maker.
void RegisterAssetMaker(AssetType type, AssetMaker maker) { Makers()[type] = std::move(maker); }

// A sprite is made over a picture, so it shares the texture's entry kind. Any gives an empty list,
// so a caller must handle it before reading empty as "nothing fits".
std::vector<AssetKind> KindsFor(AssetType type) {
    switch (type) {
        case AssetType::Any: return {};
        case AssetType::Text: return {AssetKind::Text};
        case AssetType::Texture:
        case AssetType::Sprite: return {AssetKind::Texture};
        case AssetType::Audio: return {AssetKind::Audio};
        case AssetType::Template: return {AssetKind::ObjectTemplate};
        case AssetType::Font: return {AssetKind::Font};
        case AssetType::AnimatorController: return {AssetKind::AnimatorController};
        case AssetType::AnimationClip: return {AssetKind::AnimationClip};
    }
    return {};
}

// The folders go first, so a dot in a folder name does not cut the result: "v1.2/Icon.prefab.json"
// gives "Icon".
std::string AssetObjectName(std::string_view entryPath) {
    if (const auto slash = entryPath.rfind('/'); slash != std::string_view::npos) entryPath.remove_prefix(slash + 1);
    if (const auto dot = entryPath.find('.'); dot != std::string_view::npos) entryPath = entryPath.substr(0, dot);
    return std::string(entryPath);
}

std::shared_ptr<Texture2D> MakeTexture(std::string_view entryPath, std::span<const std::uint8_t> bytes) {
    DecodedImage image = DecodeImage(bytes);
    auto texture = std::make_shared<Texture2D>(image.width, image.height, TextureFormat::RGBA32);
    texture->SetPixels32(image.pixels);
    texture->set_name(AssetObjectName(entryPath));
    return texture;
}

// The texture must not be null. The rect is computed before the pointer is moved away; a 64x32
// texture gives the rect (0, 0, 64, 32) with its pivot at the centre.
std::shared_ptr<Sprite> MakeSpriteOf(std::shared_ptr<Texture2D> texture) {
    const Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Sprite::Create(std::move(texture), whole, Vector2{0.5f, 0.5f});
}

// A mismatch between `type` and the entry is not refused: asking for Audio with a ".png" path
// still returns a texture. IsAssetOfType is the test for that.
std::shared_ptr<Object> MakeAsset(std::string_view entryPath, std::vector<std::uint8_t> bytes, AssetType type) {
    const std::string name = AssetObjectName(entryPath);
    switch (AssetKindOfPath(entryPath)) {
        case AssetKind::Text: return std::make_shared<TextAsset>(name, std::move(bytes));
        case AssetKind::Texture: {
            auto texture = MakeTexture(entryPath, bytes);
            if (type == AssetType::Sprite) return MakeSpriteOf(std::move(texture));
            return texture;
        }
        case AssetKind::Audio: {
            // Must run before the bytes are moved into the clip. A bad header throws here, before
            // any clip exists.
            const AudioClipHeader header = ReadAudioClipHeader(bytes);
            return std::make_shared<AudioClip>(name, header, std::move(bytes));
        }
        case AssetKind::ObjectTemplate:
            return std::make_shared<ObjectTemplate>(
                name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                std::string(entryPath));
        case AssetKind::Font:
            if (const AssetMaker* maker = MakerFor(AssetType::Font)) return maker->make(name, std::move(bytes));
            return nullptr;
        case AssetKind::AnimatorController:
            // Controllers and clips are given the full entry path as their name, where a font gets
            // the short one.
            if (const AssetMaker* maker = MakerFor(AssetType::AnimatorController))
                return maker->make(std::string(entryPath), std::move(bytes));
            return nullptr;
        case AssetKind::AnimationClip:
            if (const AssetMaker* maker = MakerFor(AssetType::AnimationClip))
                return maker->make(std::string(entryPath), std::move(bytes));
            return nullptr;
        default: return nullptr;
    }
}

}  // namespace engine

namespace engine {
bool IsAssetOfType(const Object* object, AssetType type) {
    switch (type) {
        case AssetType::Any: return object != nullptr;
        case AssetType::Text: return dynamic_cast<const TextAsset*>(object) != nullptr;
        case AssetType::Texture: return dynamic_cast<const Texture2D*>(object) != nullptr;
        case AssetType::Sprite: return dynamic_cast<const Sprite*>(object) != nullptr;
        case AssetType::Audio: return dynamic_cast<const AudioClip*>(object) != nullptr;
        case AssetType::Template: return dynamic_cast<const ObjectTemplate*>(object) != nullptr;
        case AssetType::Font:
        case AssetType::AnimatorController:
        case AssetType::AnimationClip: {
            const AssetMaker* maker = MakerFor(type);
            // isOfType is called only with a non-null object, so makers need not test for null.
            return maker && object && maker->isOfType(object);
        }
    }
    return false;
}
}  // namespace engine
