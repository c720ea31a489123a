#include "engine/assets/asset_types.h"

namespace engine {

TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Object(std::move(name)), text_(bytes.begin(), bytes.end()) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    std::shared_ptr<Sprite> sprite(new Sprite());
    if (texture) sprite->set_name(texture->name());
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    sprite->border_ = border;
    return sprite;
}

ObjectTemplate::ObjectTemplate(std::string name, std::string_view json, const std::string& sourceName)
    : Object(std::move(name)), json_(json), template_(ParsedTemplate::Parse(json, sourceName)) {}

AudioClip::AudioClip(std::string name, AudioClipHeader header, std::vector<std::uint8_t> encoded)
    : Object(std::move(name)), header_(header), encoded_(std::move(encoded)) {}

}  // namespace engine
