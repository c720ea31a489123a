#pragma once
// The mixer: every playing source's voices summed into interleaved stereo, a block at a time, on
// the output's thread. The 3D share of a source is attenuated by its distance to the listener and
// panned by its side of the listener's right-hand axis. The main thread changes sources through calls that take the
// mixer's lock; Render holds it for one block, so a source, voice or filter is never changed mid-block.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/audio/clip_decoder.h"
#include "engine/core/math.h"

namespace engine {

class AudioFilter;
class AudioOutput;

// What a source tells the mixer; the main thread's copy goes over whole.
struct SourceParams {
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool mute = false;
    bool paused = false;
    float spatialBlend = 0.f;  // 0: plain 2D, 1: fully attenuated by distance
    float minDistance = 1.f;
    float maxDistance = 500.f;
    Vector3 position;
    const void* owner = nullptr;  // the scene object whose filters process this source
};

class AudioMixer {
public:
    static constexpr int kChannels = 2;
    static AudioMixer& Instance();

    explicit AudioMixer(int sampleRate = 48000);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return sampleRate_.load(); }
    // Only while no output runs (outputs open at this rate).
    void set_sampleRate(int rate);

    // Sources: an id per AudioSource.
    int AddSource(const SourceParams& params);
    void RemoveSource(int id);
    void SetParams(int id, const SourceParams& params);
    // The main voice restarts from the beginning (ends, with no reader); one-shots keep playing.
    void Play(int id, std::unique_ptr<ClipReader> reader);
    void PlayOneShot(int id, std::unique_ptr<ClipReader> reader, float volumeScale);
    void Stop(int id);
    bool IsPlaying(int id) const;
    // Main voice's position in clip frames (0 when it is not playing).
    double MainVoicePosition(int id) const;

    // `right` is the listener's right-hand axis in world space (unit length).
    void SetListener(bool present, const Vector3& position, const Vector3& right = Vector3::right());

    // Filters run in the order they were attached, on every block of their object's sources.
    void AttachFilter(const void* owner, AudioFilter* filter);
    void DetachFilter(AudioFilter* filter);

    // Mixes `frames` frames of interleaved stereo into `out` (overwritten). Any thread.
    void Render(std::span<float> out);

    // The device side; the default is no output (Render is called by hand).
    void StartOutput(std::unique_ptr<AudioOutput> output);
    void StopOutput();
    AudioOutput* output() const { return output_.get(); }

    // Drops every source, filter and the listener (the output stays).
    void Reset();

private:
    struct Voice {
        std::unique_ptr<ClipReader> reader;
        std::vector<float> buf;  // clip frames, interleaved
        std::int64_t have = 0;   // frames in buf
        double head = 0;         // read position inside buf
        double played = 0;       // clip frames consumed since the start
        float scale = 1.f;
        bool oneShot = false;
        bool eof = false;
        bool done = false;
    };
    struct Source {
        SourceParams params;
        std::vector<Voice> voices;
    };

    struct Gains {
        float left, right;
    };
    // Adds the voice's next frames, times the side's gain, into `out` (stereo).
    void RenderVoice(Voice& v, const SourceParams& p, float* out, std::int64_t frames, Gains gain);
    bool Refill(Voice& v, bool loop);
    Gains SpatialGains(const SourceParams& p) const;

    mutable std::mutex mutex_;
    std::atomic<int> sampleRate_;
    std::unordered_map<int, Source> sources_;
    std::vector<int> order_;  // sources in the order they were added, for a stable mix
    int nextId_ = 1;
    bool listenerPresent_ = false;
    Vector3 listener_;
    Vector3 listenerRight_ = Vector3::right();
    std::vector<std::pair<const void*, AudioFilter*>> filters_;
    std::vector<float> sourceBuf_;
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace engine
