#pragma once
// Voice clips for scripts: records the microphone into a clip, reports the input level every frame
// while recording and the finished clip as 16-bit PCM bytes, and plays such bytes through the
// object's audio source. Main thread only.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/audio/audio_source.h"
#include "engine/core/bytes.h"
#include "engine/core/component.h"
#include "engine/core/delegate.h"

namespace hall {

class MicrophoneExtend : public engine::Behaviour {
public:
    using VolumeHandler = engine::Delegate<void(float)>;
    using CompleteHandler = engine::Delegate<void(const engine::Bytes&, float)>;
    using DestroyHandler = engine::Delegate<void()>;

    int sampleRate = 8000;
    int recordTime = 30;
    int recordVolumeSampleLength = 128;
    VolumeHandler OnRecordVolumeChange;
    CompleteHandler OnRecordComplete;
    DestroyHandler OnObjectDestroy;

    void Init();
    std::vector<std::string> GetMicrophoneDevices() const;
    void SetUseMicrophoneDevice(int index);
    bool IsInitialized() const { return isInitialized_; }
    void RegisterOnRecordVolumeChange(const VolumeHandler& handler) { OnRecordVolumeChange += handler; }
    void RegisterOnRecordComplete(const CompleteHandler& handler) { OnRecordComplete += handler; }
    void RegisterOnObjectDestroy(const DestroyHandler& handler) { OnObjectDestroy += handler; }
    void StartRecord();
    void StopRecord(bool isPassive);

    static engine::Bytes AudioClipToByte(engine::AudioClip* clip);
    static engine::Bytes FloatArrayToByteArray(std::span<const float> floats);
    static std::shared_ptr<engine::AudioClip> ByteToAudioClip(const engine::Bytes& bytes, int decodeSampleRate);
    static std::string AudioClipToBase64(engine::AudioClip* clip);
    static std::shared_ptr<engine::AudioClip> Base64ToAudioClip(const std::string& text, int decodeSampleRate);

    void PlayAudio(const engine::Bytes& bytes);
    engine::AudioSource* GetAudioSource() const { return audioSource_.get(); }
    void SetAudioSourceVolume(float volume);

    bool isRecording() const { return isRecording_; }
    const std::optional<std::string>& useDevice() const { return useDevice_; }
    engine::AudioClip* recordClip() const { return recordClip_.get(); }
    engine::AudioClip* audioClip() const { return audioClip_.get(); }
    // The level of the last frame that reported one.
    float lastLevel() const { return lastLevel_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float Level() const;
    void Complete(const engine::Bytes& bytes, float seconds);

    bool isInitialized_ = false;
    std::optional<std::vector<std::string>> devices_;
    bool isRecording_ = false;
    std::optional<std::string> useDevice_;
    std::shared_ptr<engine::AudioClip> recordClip_;
    engine::Ref<engine::AudioSource> audioSource_;
    std::shared_ptr<engine::AudioClip> audioClip_;
    float lastLevel_ = 0.f;
};

void RegisterMicrophoneTypes();

}  // namespace hall
