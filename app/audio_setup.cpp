/*
 * Chooses the microphone devices first and the mixer's output second. A bad microphone file ends
 * the start before any output is opened, while a failing sound device only costs the audible
 * output.
 */
#include "app/audio_setup.h"

#include <stdexcept>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/microphone.h"
#include "engine/core/debug.h"

namespace app {

bool StartAudio(const Options& options, std::string& error) {
    // A named file wins over --audio: the system's microphones are then not even asked for, though
    // the output may still be the real device.
    if (!options.microphoneFile.empty()) {
        try {
            engine::Microphone::SetDevices({engine::MakeWavFileMicrophone(options.microphoneFile)});
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    } else if (options.audio) {
        // The tone stays when the system has no microphone.
        if (auto system = engine::SystemMicrophones(); !system.empty())
            engine::Microphone::SetDevices(std::move(system));
    }
    auto& mixer = engine::AudioMixer::Instance();
    if (options.audio) {
        try {
            // A throw from here falls through to the null output below.
            mixer.StartOutput(std::make_unique<engine::SdlAudioOutput>());
            return true;
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(std::string(e.what()) + "; sound is mixed and dropped");
        }
    }
    mixer.StartOutput(std::make_unique<engine::NullAudioOutput>());
    return true;
}

void StopAudio() { engine::AudioMixer::Instance().StopOutput(); }

}  // namespace app
