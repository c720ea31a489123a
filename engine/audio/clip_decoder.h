#pragma once
// Decoding clips: short ones into memory, long ones streamed a block at a time from their encoded
// bytes (WAV: 8/16/24/32-bit integer or 32-bit float; Ogg Vorbis through stb_vorbis).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/assets/asset_types.h"

namespace engine {

class AudioDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Clips longer than this are streamed rather than decoded whole.
inline constexpr float kStreamedClipSeconds = 10.0f;
bool IsStreamed(const AudioClip& clip);

// Decodes the clip into memory unless its samples are there or it is streamed. Throws
// AudioDecodeError naming the clip when the bytes do not decode (a truncated file, say).
void EnsureDecoded(AudioClip& clip);

// Reads a clip's frames in order, interleaved, from memory or from the encoded bytes.
class ClipReader {
public:
    virtual ~ClipReader() = default;
    // Up to `frames` frames into `out`; fewer (0 at the end) when the clip ends.
    virtual std::int64_t Read(float* out, std::int64_t frames) = 0;
    // Readers whose frames lie in memory also lend them, which spares the copy: `use(context,
    // frames, count)` sees up to `frames` frames at the read position (for that call only), and
    // the position moves past them. The count lent (0 at the end), or -1 from a reader that only
    // copies.
    using LendFn = void (*)(void* context, const float* frames, std::int64_t count);
    virtual std::int64_t Lend(std::int64_t /*frames*/, LendFn /*use*/, void* /*context*/) { return -1; }
    virtual void Rewind() = 0;
    virtual int channels() const = 0;
    virtual int frequency() const = 0;
};

// A reader for a clip that is decoded (see EnsureDecoded) or streamed. Throws AudioDecodeError
// when a streamed clip cannot be opened.
std::unique_ptr<ClipReader> OpenClipReader(std::shared_ptr<const AudioClip> clip);

}  // namespace engine
