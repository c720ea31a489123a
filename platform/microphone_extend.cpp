#include "platform/microphone_extend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/clip_decoder.h"
#include "engine/audio/microphone.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "framework/text_codec.h"
#include "framework/util.h"
#include "platform/audio_volume_filter.h"

namespace hall {

using engine::AudioClip;
using engine::Bytes;
using engine::Microphone;

namespace {

// The low 16 bits of the sample times 32768, truncated toward zero: 1.0 wraps to -32768 as the
// format has it. What has no number (NaN, infinities) becomes silence.
std::uint16_t PcmOf(float s) {
    const double scaled = std::trunc(static_cast<double>(s) * 32768.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e15) return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(scaled) & 0xFFFF);
}

Bytes ToPcm(std::span<const float> floats) {
    Bytes out;
    out.reserve(floats.size() * 2);
    for (float s : floats) {
        const std::uint16_t v = PcmOf(s);
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

// The first `count` interleaved samples of the clip (all when count is negative).
std::vector<float> SamplesOf(AudioClip& clip, std::int64_t count = -1) {
    engine::EnsureDecoded(clip);
    const std::int64_t all = clip.samples() * clip.channels();
    std::vector<float> samples(static_cast<std::size_t>(count < 0 ? all : std::min(count, all)));
    if (!samples.empty()) clip.GetData(samples, 0);
    return samples;
}

}  // namespace

void MicrophoneExtend::Awake() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source && gameObject()) source = gameObject()->AddComponent<engine::AudioSource>();
    audioSource_ = source;
}

void MicrophoneExtend::Init() {
    if (isInitialized_) return;
    devices_ = Microphone::devices();
    if (devices_->empty()) {
        HallFramework::Util::Log("Can not find any microphone devices");
        return;
    }
    useDevice_ = devices_->front();
    isInitialized_ = true;
}

std::vector<std::string> MicrophoneExtend::GetMicrophoneDevices() const { return Microphone::devices(); }

void MicrophoneExtend::SetUseMicrophoneDevice(int index) {
    if (!devices_) throw engine::ScriptError("MicrophoneExtend.SetUseMicrophoneDevice: call Init first");
    if (index < 0 || index >= static_cast<int>(devices_->size())) {
        HallFramework::Util::Log("SetUseMicrophoneDevice index error, devices lenght:" +
                                 std::to_string(devices_->size()));
        return;
    }
    useDevice_ = (*devices_)[static_cast<std::size_t>(index)];
}

void MicrophoneExtend::StartRecord() {
    if (!isInitialized_) Init();
    isRecording_ = true;
    recordClip_ = Microphone::Start(useDevice_, false, recordTime, sampleRate);
}

void MicrophoneExtend::Complete(const Bytes& bytes, float seconds) {
    if (OnRecordComplete) OnRecordComplete(bytes, seconds);
}

void MicrophoneExtend::StopRecord(bool isPassive) {
    if (!isRecording_) return;
    isRecording_ = false;
    if (!isInitialized_) {
        Complete({}, 0.f);
        return;
    }
    if (isPassive) {
        if (!recordClip_) {
            Complete({}, 0.f);
            return;
        }
        const std::int64_t reached = Microphone::EndedAt(useDevice_);
        if (reached >= recordClip_->samples()) {
            Complete(AudioClipToByte(recordClip_.get()), static_cast<float>(recordTime));
        } else {
            // The capture failed before the clip was full: what it holds, for as long as it ran.
            Complete(FloatArrayToByteArray(SamplesOf(*recordClip_, reached * recordClip_->channels())),
                     static_cast<float>(reached) / static_cast<float>(recordClip_->frequency()));
        }
        return;
    }
    const int p = Microphone::GetPosition(useDevice_);
    Microphone::End(useDevice_);
    if (p > 0 && recordClip_) {
        Complete(FloatArrayToByteArray(SamplesOf(*recordClip_, static_cast<std::int64_t>(p) * recordClip_->channels())),
                 static_cast<float>(p) / static_cast<float>(recordClip_->frequency()));
    } else {
        Complete({}, 0.f);
    }
}

float MicrophoneExtend::Level() const {
    const int window = recordVolumeSampleLength;
    if (window <= 0 || !Microphone::IsRecording(useDevice_) || !recordClip_) return 0.f;
    const int offset = Microphone::GetPosition(useDevice_) - window - 1;
    if (offset < 1 || offset <= window) return 0.f;
    std::vector<float> samples(static_cast<std::size_t>(window));
    recordClip_->GetData(samples, offset);
    float level = 0.f;
    for (float s : samples) level = std::max(level, s);
    return level;
}

void MicrophoneExtend::Update() {
    if (!isRecording_) return;
    float level = 0.f;
    if (!Microphone::IsRecording(useDevice_)) {
        HallFramework::Util::Log("Microphone is not recording, stop record");
        StopRecord(true);
    } else {
        level = Level();
    }
    lastLevel_ = level;
    if (OnRecordVolumeChange) OnRecordVolumeChange(level);
}

void MicrophoneExtend::OnDestroy() {
    // Nobody is left to take the recording: the microphone goes off with the component, after
    // the handlers (which may still stop it themselves), even when one of them fails.
    struct EndCapture {
        MicrophoneExtend& m;
        ~EndCapture() {
            if (m.isRecording_) Microphone::End(m.useDevice_);
            m.isRecording_ = false;
        }
    } endCapture{*this};
    if (OnObjectDestroy) OnObjectDestroy();
}

Bytes MicrophoneExtend::AudioClipToByte(AudioClip* clip) {
    if (!clip) return {};
    return ToPcm(SamplesOf(*clip));
}

Bytes MicrophoneExtend::FloatArrayToByteArray(std::span<const float> floats) { return ToPcm(floats); }

std::shared_ptr<AudioClip> MicrophoneExtend::ByteToAudioClip(const Bytes& bytes, int decodeSampleRate) {
    const std::size_t n = bytes.size() / 2;  // an odd last byte is dropped
    auto clip = AudioClip::Create("_clip", static_cast<std::int64_t>(n), 1, decodeSampleRate);
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        samples[i] = static_cast<float>(v) / 32768.0f;
    }
    if (n) clip->SetData(samples, 0);
    return clip;
}

std::string MicrophoneExtend::AudioClipToBase64(AudioClip* clip) {
    const Bytes bytes = AudioClipToByte(clip);
    return HallFramework::text::Base64Encode(std::string(bytes.begin(), bytes.end()));
}

std::shared_ptr<AudioClip> MicrophoneExtend::Base64ToAudioClip(const std::string& text, int decodeSampleRate) {
    const std::string raw = HallFramework::text::Base64Decode(text);
    return ByteToAudioClip(Bytes(raw.begin(), raw.end()), decodeSampleRate);
}

void MicrophoneExtend::PlayAudio(const Bytes& bytes) {
    audioClip_ = ByteToAudioClip(bytes, 8000);
    if (auto* source = audioSource_.get()) {
        source->set_clip(audioClip_);
        source->Play();
    }
}

void MicrophoneExtend::SetAudioSourceVolume(float volume) {
    if (auto* source = audioSource_.get()) source->set_volume(volume);
}

void RegisterMicrophoneTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<MicrophoneExtend>("MicrophoneExtend")
        .base<engine::Behaviour>()
        .field("sampleRate", &MicrophoneExtend::sampleRate)
        .field("recordTime", &MicrophoneExtend::recordTime)
        .field("recordVolumeSampleLength", &MicrophoneExtend::recordVolumeSampleLength);
    r.Register<AudioVolumeFilter>("AudioVolumeFilter")
        .base<engine::Behaviour>()
        .property("gain", &AudioVolumeFilter::gain, &AudioVolumeFilter::set_gain);
}

}  // namespace hall
