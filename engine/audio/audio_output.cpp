/*
 * Calls AudioMixer::Render from a separate thread, either a std::thread paced by the clock whose
 * sound is dropped, or SDL's audio callback. Each Start calls Stop first, so a restart does not
 * leave two renderers on one output. The thread and the callback hold the mixer by address alone,
 * so it has to outlive them until Stop returns.
 */
#include "engine/audio/audio_output.h"

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/debug.h"

namespace engine {

void NullAudioOutput::Start(AudioMixer& mixer) {
    Stop();
    running_ = true;
    const int rate = mixer.sampleRate();
    thread_ = std::thread([this, &mixer, rate] {
        try {
            std::vector<float> block(static_cast<std::size_t>(blockFrames_) * AudioMixer::kChannels);
            const auto period = std::chrono::duration<double>(static_cast<double>(blockFrames_) / rate);
            auto next = std::chrono::steady_clock::now();
            while (running_.load()) {
                mixer.Render(block);
                frames_ += blockFrames_;
                // Deadlines build on the previous deadline, not on the current time, so late
                // wake-ups do not add up. 512 frames at 48000 Hz make about 10.7 ms.
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                std::this_thread::sleep_until(next);
            }
        } catch (const std::exception& e) {
            Debug::LogError(std::string("audio output stopped: ") + e.what());
        } catch (...) {
            Debug::LogError("audio output stopped");
        }
    });
}

void NullAudioOutput::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

namespace {
void SdlRender(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // SDL gives the length in bytes: 1024 stereo frames arrive as 8192 bytes, or 2048 floats.
    mixer->Render(std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float)));
}
}  // namespace

void SdlAudioOutput::Start(AudioMixer& mixer) {
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("SDL audio does not start: ") + SDL_GetError());
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = SdlRender;
    want.userdata = &mixer;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        // Copied before Stop, whose SDL calls could replace the message.
        const std::string error = SDL_GetError();
        Stop();
        throw std::runtime_error("no audio device opens: " + error);
    }
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOutput::Stop() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

}  // namespace engine
