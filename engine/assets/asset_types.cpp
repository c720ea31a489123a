/*
 * Constructs the asset objects and guards the sample store of AudioClip. A clip made from an entry
 * starts with only its header and encoded bytes; SetDecodedSamples fills pcm_ later, while Create
 * fills it at once with silence. Offsets count frames, one sample per channel, and pcm_ holds them
 * interleaved, so a frame is multiplied by the channel count to give an index.
 */
#include "engine/assets/asset_types.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Object(std::move(name)), text_(bytes.begin(), bytes.end()) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    std::shared_ptr<Sprite> sprite(new Sprite());
    // The name has to be read before the next line moves the texture away.
    if (texture) sprite->set_name(texture->name());
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // Zero, negative and NaN values all fail the comparison and become 100.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    sprite->border_ = border;
    return sprite;
}

ObjectTemplate::ObjectTemplate(std::string name, std::string_view json, const std::string& sourceName)
    : Object(std::move(name)), json_(json), template_(ParsedTemplate::Parse(json, sourceName)) {}

AudioClip::AudioClip(std::string name, AudioClipHeader header, std::vector<std::uint8_t> encoded)
    : Object(std::move(name)), header_(header), encoded_(std::move(encoded)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::int64_t lengthSamples, int channels,
                                             int frequency) {
    // A length of 0 passes and gives a clip with hasPcm_ set but no samples.
    if (lengthSamples < 0 || channels <= 0 || frequency <= 0)
        throw std::invalid_argument("AudioClip.Create: length, channels and frequency must be positive");
    AudioClipHeader h;
    h.format = AudioFormat::Wav;
    h.channels = channels;
    h.frequency = frequency;
    h.samples = lengthSamples;
    // 32 bits with tag 3 describes the float samples that pcm_ holds.
    h.bitsPerSample = 32;
    h.wavFormatTag = 3;
    auto clip = std::make_shared<AudioClip>(std::move(name), h, std::vector<std::uint8_t>{});
    // No lock is needed, as no other thread can have the clip yet. 100 frames of stereo take 200
    // floats.
    clip->pcm_.assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0.f);
    clip->hasPcm_ = true;
    return clip;
}

bool AudioClip::hasSamples() const {
    std::lock_guard lock(pcmMutex_);
    return hasPcm_;
}

bool AudioClip::GetData(std::span<float> data, std::int64_t offsetSamples) const {
    std::lock_guard lock(pcmMutex_);
    // The empty test also protects the remainder below from dividing by zero frames.
    if (!hasPcm_ || pcm_.empty()) return false;
    const std::size_t total = pcm_.size();
    const auto ch = static_cast<std::int64_t>(header_.channels);
    std::int64_t frame = offsetSamples % header_.samples;
    // The remainder keeps the sign of the offset, so -1 in a clip of 100 frames becomes 99, which
    // is index 198 in stereo.
    if (frame < 0) frame += header_.samples;
    std::size_t at = static_cast<std::size_t>(frame * ch);
    for (float& v : data) {
        v = pcm_[at];
        if (++at == total) at = 0;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, std::int64_t offsetSamples) {
    std::lock_guard lock(pcmMutex_);
    if (!hasPcm_ || pcm_.empty()) return false;
    const std::size_t total = pcm_.size();
    std::int64_t frame = offsetSamples % header_.samples;
    if (frame < 0) frame += header_.samples;
    std::size_t at = static_cast<std::size_t>(frame * header_.channels);
    for (float v : data) {
        pcm_[at] = v;
        if (++at == total) at = 0;
    }
    return true;
}

// `out` needs room for `frames` times channels() floats. With 100 frames in the clip, asking for
// 20 from offset 90 copies 10; an offset at the end or below zero copies none.
std::int64_t AudioClip::ReadFrames(std::int64_t offset, float* out, std::int64_t frames) const {
    const auto ch = static_cast<std::size_t>(header_.channels);
    return UseFrames(offset, frames, [&](const float* from, std::int64_t n) {
        std::copy_n(from, static_cast<std::size_t>(n) * ch, out);
    });
}

void AudioClip::SetDecodedSamples(std::vector<float> samples) {
    std::lock_guard lock(pcmMutex_);
    // Pads with silence or cuts to the length the header states, because UseFrames bounds its
    // pointer by header_.samples and not by the size of pcm_.
    samples.resize(static_cast<std::size_t>(header_.samples) * static_cast<std::size_t>(header_.channels), 0.f);
    pcm_ = std::move(samples);
    hasPcm_ = true;
}

}  // namespace engine
