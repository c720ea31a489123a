#include "platform/audio_volume_filter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace hall {

void AudioVolumeFilter::set_gain(float gain) {
    // A negative gain would turn the sound upside down rather than make it louder or softer.
    if (!std::isfinite(gain) || gain < 0.f)
        throw std::invalid_argument("AudioVolumeFilter.gain must be a number of 0 or more, got " +
                                    std::to_string(gain));
    gain_.store(gain, std::memory_order_relaxed);
}

void AudioVolumeFilter::OnAudioFilterRead(std::span<float> data, int /*channels*/) {
    const float g = gain_.load(std::memory_order_relaxed);
    for (float& s : data) s = std::clamp(s * g, -1.f, 1.f);
}

}  // namespace hall
