#pragma once
// The asset types archives hand out: text, sprite (over a texture), audio clip and object
// template. Textures are engine::Texture2D of the render layer.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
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

// .wav and .ogg entries: what is known before decoding and the encoded bytes. Samples are held in
// memory once the audio layer has decoded them, or from the start for a clip made with Create
// (what the microphone records into). The audio thread reads them while the main thread may write,
// so the sample store has its own lock.
class AudioClip : public Object {
public:
    AudioClip(std::string name, AudioClipHeader header, std::vector<std::uint8_t> encoded);
    // A silent clip of `lengthSamples` frames in memory. Throws std::invalid_argument on a
    // negative length, no channels or a rate that is not positive.
    static std::shared_ptr<AudioClip> Create(std::string name, std::int64_t lengthSamples, int channels, int frequency);

    int channels() const { return header_.channels; }
    int frequency() const { return header_.frequency; }
    std::int64_t samples() const { return header_.samples; }
    float length() const { return header_.length(); }
    AudioFormat format() const { return header_.format; }
    const AudioClipHeader& header() const { return header_; }
    const std::vector<std::uint8_t>& encoded() const { return encoded_; }

    // Whether the samples are in memory (a long clip that is streamed never is).
    bool hasSamples() const;
    // Interleaved samples from frame `offsetSamples` on, wrapping past the end as a loop does.
    // False (nothing copied) when the samples are not in memory or the clip is empty.
    bool GetData(std::span<float> data, std::int64_t offsetSamples) const;
    bool SetData(std::span<const float> data, std::int64_t offsetSamples);
    // Up to `frames` frames from `offset` without wrapping; the number copied.
    std::int64_t ReadFrames(std::int64_t offset, float* out, std::int64_t frames) const;
    // The same frames lent where they lie: `use(frames, count)` runs under the sample store's
    // lock and must not keep the pointer. The number lent.
    template <class Use>
    std::int64_t UseFrames(std::int64_t offset, std::int64_t frames, Use&& use) const {
        std::lock_guard lock(pcmMutex_);
        if (!hasPcm_ || offset < 0 || offset >= header_.samples || frames <= 0) return 0;
        const std::int64_t n = std::min(frames, header_.samples - offset);
        use(pcm_.data() + static_cast<std::size_t>(offset) * static_cast<std::size_t>(header_.channels), n);
        return n;
    }
    // The audio layer's decoded samples (interleaved, samples() * channels() of them).
    void SetDecodedSamples(std::vector<float> samples);

private:
    AudioClipHeader header_;
    std::vector<std::uint8_t> encoded_;
    mutable std::mutex pcmMutex_;
    std::vector<float> pcm_;
    bool hasPcm_ = false;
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
