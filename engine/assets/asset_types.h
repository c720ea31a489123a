#pragma once
// The asset types archives hand out: text, sprite (over a texture), audio clip and object
// template. Textures are engine::Texture2D of the render layer.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/audio_clip_header.h"
#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/data/scene_format.h"
#include "engine/render/texture2d.h"

namespace engine {

// .txt, .bytes, .lua, .json entries: the raw bytes, readable as text.
class TextAsset : public Object {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes);
    const std::string& text() const { return text_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()};
    }

private:
    std::string text_;
};

// A rectangle of a texture, drawn with its pivot at the object's position.
class Sprite : public Object {
public:
    // `pivot` is a fraction of the rect; `border` (left, bottom, right, top, in pixels) marks
    // the edges a sliced image keeps unstretched.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, Vector4 border = {});
    // Null once the texture has been destroyed (its archive unloaded with its objects).
    Texture2D* texture() const { return IsAlive(texture_.get()) ? texture_.get() : nullptr; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }

private:
    Sprite() = default;
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

// .wav and .ogg entries: what is known before decoding, and the encoded bytes for the audio
// layer to decode.
class AudioClip : public Object {
public:
    AudioClip(std::string name, AudioClipHeader header, std::vector<std::uint8_t> encoded);
    int channels() const { return header_.channels; }
    int frequency() const { return header_.frequency; }
    std::int64_t samples() const { return header_.samples; }
    float length() const { return header_.length(); }
    AudioFormat format() const { return header_.format; }
    const std::vector<std::uint8_t>& encoded() const { return encoded_; }

private:
    AudioClipHeader header_;
    std::vector<std::uint8_t> encoded_;
};

// .prefab.json entries: a scene-object tree, parsed when loaded, instantiated by the data layer.
class ObjectTemplate : public Object {
public:
    // Throws SceneFormatError when the text is not a template.
    ObjectTemplate(std::string name, std::string_view json, const std::string& sourceName);
    const ParsedTemplate& parsed() const { return template_; }
    const std::string& json() const { return json_; }

private:
    std::string json_;
    ParsedTemplate template_;
};

}  // namespace engine
