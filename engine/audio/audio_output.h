#pragma once
// Where the mixer's blocks go: nowhere at real-time pace (the null output, the default) or an
// SDL2 audio device. Each calls AudioMixer::Render on its own thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class AudioMixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Throws std::runtime_error when the device cannot open.
    virtual void Start(AudioMixer& mixer) = 0;
    virtual void Stop() = 0;
    virtual std::string name() const = 0;
};

class NullAudioOutput final : public AudioOutput {
public:
    explicit NullAudioOutput(int blockFrames = 512) : blockFrames_(blockFrames) {}
    ~NullAudioOutput() override { Stop(); }
    void Start(AudioMixer& mixer) override;
    void Stop() override;
    std::string name() const override { return "null"; }
    std::int64_t framesRendered() const { return frames_.load(); }

private:
    int blockFrames_;
    std::atomic<bool> running_{false};
    std::atomic<std::int64_t> frames_{0};
    std::thread thread_;
};

class SdlAudioOutput final : public AudioOutput {
public:
    ~SdlAudioOutput() override { Stop(); }
    void Start(AudioMixer& mixer) override;
    void Stop() override;
    std::string name() const override { return "sdl"; }

private:
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

}  // namespace engine
