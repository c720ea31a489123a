#pragma once
// Amplifies whatever its object's audio plays: every sample times `gain`, clipped to [-1, 1].
// Runs on the audio thread and reads only the gain, which the main thread writes whole.
#include <atomic>

#include "engine/audio/audio_filter.h"

namespace hall {

class AudioVolumeFilter : public engine::AudioFilter {
public:
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    // A negative or non-finite gain is refused (std::invalid_argument) and the gain stays.
    void set_gain(float gain);

    void OnAudioFilterRead(std::span<float> data, int channels) override;

private:
    std::atomic<float> gain_{1.5f};
};

}  // namespace hall
