// MicrophoneExtend and AudioVolumeFilter as scripts see them.
#include "binding/delegate_factory.h"
#include "binding/lua.h"
#include "binding/script_owned.h"
#include "platform/audio_volume_filter.h"
#include "platform/microphone_extend.h"
#include "platform/platform_bindings.h"

namespace hall {

void RegisterMicrophoneBindings(lua::State& s) {
    using M = MicrophoneExtend;
    lua::ClassBuilder<M>(s, "MicrophoneExtend")
        .base<engine::Behaviour>()
        .prop("sampleRate", &M::sampleRate)
        .prop("recordTime", &M::recordTime)
        .prop("recordVolumeSampleLength", &M::recordVolumeSampleLength)
        .prop("OnRecordVolumeChange", &M::OnRecordVolumeChange)
        .prop("OnRecordComplete", &M::OnRecordComplete)
        .prop("OnObjectDestroy", &M::OnObjectDestroy)
        .func("Init", &M::Init)
        .func("GetMicrophoneDevices", &M::GetMicrophoneDevices)
        .func("SetUseMicrophoneDevice", &M::SetUseMicrophoneDevice)
        .func("IsInitialized", &M::IsInitialized)
        .func("RegisterOnRecordVolumeChange", &M::RegisterOnRecordVolumeChange)
        .func("RegisterOnRecordComplete", &M::RegisterOnRecordComplete)
        .func("RegisterOnObjectDestroy", &M::RegisterOnObjectDestroy)
        .func("StartRecord", &M::StartRecord)
        .func("StopRecord", &M::StopRecord)
        .func("AudioClipToByte", [](M&, engine::AudioClip* clip) { return M::AudioClipToByte(clip); })
        .func("FloatArrayToByteArray",
              [](M&, const std::vector<float>& floats) { return M::FloatArrayToByteArray(floats); })
        .func("ByteToAudioClip",
              [](M&, const engine::Bytes& bytes, int rate) {
                  return lua::ScriptOwned<engine::AudioClip>{M::ByteToAudioClip(bytes, rate)};
              })
        .func("AudioClipToBase64", [](M&, engine::AudioClip* clip) { return M::AudioClipToBase64(clip); })
        .func("Base64ToAudioClip",
              [](M&, const std::string& text, int rate) {
                  return lua::ScriptOwned<engine::AudioClip>{M::Base64ToAudioClip(text, rate)};
              })
        .func("PlayAudio", &M::PlayAudio)
        .func("GetAudioSource", &M::GetAudioSource)
        .func("SetAudioSourceVolume", &M::SetAudioSourceVolume);
    lua::ClassBuilder<AudioVolumeFilter>(s, "AudioVolumeFilter")
        .base<engine::Behaviour>()
        .prop(
            "gain", [](AudioVolumeFilter& f) { return f.gain(); },
            [](AudioVolumeFilter& f, float gain) { f.set_gain(gain); });
}

}  // namespace hall
