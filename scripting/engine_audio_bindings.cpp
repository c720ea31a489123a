#include "scripting/engine_audio_bindings.h"

#include "binding/lua.h"
#include "binding/script_owned.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/microphone.h"

namespace hall {

namespace {
struct MicrophoneLib {};
}  // namespace

void RegisterEngineAudioClasses(lua::State& s) {
    using engine::AudioClip;
    using engine::AudioSource;
    lua::ClassBuilder<AudioSource>(s, "Engine.AudioSource")
        .base<engine::Behaviour>()
        .prop(
            "clip", [](AudioSource& a) { return a.clip(); },
            [](AudioSource& a, std::shared_ptr<AudioClip> c) { a.set_clip(std::move(c)); })
        .prop(
            "volume", [](AudioSource& a) { return a.volume(); }, [](AudioSource& a, float v) { a.set_volume(v); })
        .prop(
            "pitch", [](AudioSource& a) { return a.pitch(); }, [](AudioSource& a, float v) { a.set_pitch(v); })
        .prop(
            "loop", [](AudioSource& a) { return a.loop(); }, [](AudioSource& a, bool v) { a.set_loop(v); })
        .prop(
            "mute", [](AudioSource& a) { return a.mute(); }, [](AudioSource& a, bool v) { a.set_mute(v); })
        .prop(
            "spatialBlend", [](AudioSource& a) { return a.spatialBlend(); },
            [](AudioSource& a, float v) { a.set_spatialBlend(v); })
        .prop(
            "minDistance", [](AudioSource& a) { return a.minDistance(); },
            [](AudioSource& a, float v) { a.set_minDistance(v); })
        .prop(
            "maxDistance", [](AudioSource& a) { return a.maxDistance(); },
            [](AudioSource& a, float v) { a.set_maxDistance(v); })
        .prop("isPlaying", [](AudioSource& a) { return a.isPlaying(); })
        .prop("time", [](AudioSource& a) { return a.time(); })
        .func("Play", [](AudioSource& a) { a.Play(); })
        .func("Pause", [](AudioSource& a) { a.Pause(); })
        .func("UnPause", [](AudioSource& a) { a.UnPause(); })
        .func("Stop", [](AudioSource& a) { a.Stop(); })
        .func("PlayOneShot", [](AudioSource& a, std::shared_ptr<AudioClip> c) { a.PlayOneShot(std::move(c)); })
        .func("PlayOneShot",
              [](AudioSource& a, std::shared_ptr<AudioClip> c, float scale) { a.PlayOneShot(std::move(c), scale); });
    lua::ClassBuilder<engine::AudioListener>(s, "Engine.AudioListener").base<engine::Behaviour>();
    using engine::Microphone;
    lua::ClassBuilder<MicrophoneLib>(s, "Engine.Microphone")
        .staticLib()
        .staticProp("devices", [] { return Microphone::devices(); })
        .staticFunc("Start",
                    [](std::optional<std::string> device, bool loop, int length, int frequency) {
                        return lua::ScriptOwned<engine::AudioClip>{Microphone::Start(device, loop, length, frequency)};
                    })
        .staticFunc("IsRecording", [](std::optional<std::string> device) { return Microphone::IsRecording(device); })
        .staticFunc("GetPosition", [](std::optional<std::string> device) { return Microphone::GetPosition(device); })
        .staticFunc("End", [](std::optional<std::string> device) { Microphone::End(device); });
}

}  // namespace hall
