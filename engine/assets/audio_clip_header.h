#pragma once
// What an audio clip knows before it is decoded: format, channels, frequency and length, read
// from a WAV header or from the first and last pages of an Ogg Vorbis stream.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace engine {

enum class AudioFormat { Wav, OggVorbis };

struct AudioClipHeader {
    AudioFormat format = AudioFormat::Wav;
    int channels = 0;
    int frequency = 0;
    std::int64_t samples = 0;                   // per channel
    int bitsPerSample = 0;                      // WAV only
    int wavFormatTag = 0;                       // WAV only: 1 integer PCM, 3 IEEE float (extensible resolved)
    std::size_t dataOffset = 0, dataBytes = 0;  // WAV only: where the sample data lies
    float length() const { return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0.f; }
};

class AudioHeaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws AudioHeaderError naming what is wrong (not WAV/Ogg, truncated, unsupported).
AudioClipHeader ReadAudioClipHeader(std::span<const std::uint8_t> bytes);

}  // namespace engine
