/*
 * Turns a clip's encoded WAV or Ogg bytes into interleaved float frames behind the ClipReader
 * interface. EnsureDecoded reads a short clip whole and stores the samples in it; a long one is
 * left encoded and read piece by piece. OpenClipReader then picks a memory reader when samples
 * exist and an encoded reader otherwise. Each reader keeps its own position and shares ownership
 * of its clip, so several can walk one clip independently.
 */
#include "engine/audio/clip_decoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

// One WAV sample at `p` as a float in [-1, 1].
float WavSample(const std::uint8_t* p, int bits, int formatTag) {
    switch (bits) {
        // 8-bit WAV is unsigned with silence at 128, so 0 gives -1 and 255 gives about 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        // The cast to 16 bits brings the sign back: bytes 00 80 form 0x8000, which is -32768 and
        // gives -1.
        case 16: return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit lands in bit 31,
            // and the shift right by 8 then extends it. Bytes FF FF FF become 0xFFFFFF00, then -1.
            const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                             static_cast<std::uint32_t>(p[1]) << 16 |
                                                             static_cast<std::uint32_t>(p[2]) << 24);
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        case 32: {
            const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                    static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            // Tag 3 marks IEEE float: the bits are taken over as they are, without scaling. memcpy
            // does this without breaking the aliasing rules.
            if (formatTag == 3) {
                float f;
                std::memcpy(&f, &u, sizeof f);
                return f;
            }
            return static_cast<float>(static_cast<std::int32_t>(u)) / 2147483648.0f;
        }
        default: return 0.f;
    }
}

// Lets through just the formats WavSample handles, so its default case is not reached from a
// WavStreamReader.
void CheckWav(const AudioClip& clip) {
    const AudioClipHeader& h = clip.header();
    const bool integer = h.wavFormatTag == 1 && (h.bitsPerSample == 8 || h.bitsPerSample == 16 ||
                                                 h.bitsPerSample == 24 || h.bitsPerSample == 32);
    const bool floating = h.wavFormatTag == 3 && h.bitsPerSample == 32;
    if (!integer && !floating)
        throw AudioDecodeError("audio clip '" + clip.name() + "': unsupported WAV sample format (tag " +
                               std::to_string(h.wavFormatTag) + ", " + std::to_string(h.bitsPerSample) + " bits)");
    // Compares the data range with the bytes actually held, once at opening. Read later limits
    // itself by the header's sample count alone.
    if (h.dataOffset + h.dataBytes > clip.encoded().size())
        throw AudioDecodeError("audio clip '" + clip.name() + "': WAV data is truncated");
}

// A reader walking a clip's frames by position: what the decoded and the WAV readers share.
class ClipCursor : public ClipReader {
public:
    explicit ClipCursor(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}
    void Rewind() override { at_ = 0; }
    int channels() const override { return clip_->channels(); }
    int frequency() const override { return clip_->frequency(); }

protected:
    std::shared_ptr<const AudioClip> clip_;
    // Counts frames, not single samples or bytes.
    std::int64_t at_ = 0;
};

class MemoryReader final : public ClipCursor {
public:
    using ClipCursor::ClipCursor;
    std::int64_t Read(float* out, std::int64_t frames) override {
        const std::int64_t n = clip_->ReadFrames(at_, out, frames);
        at_ += n;
        return n;
    }
    // Moves the position just as Read does, so the two can be mixed. The lambda wraps the plain
    // function pointer and its context into the callable that UseFrames takes.
    std::int64_t Lend(std::int64_t frames, LendFn use, void* context) override {
        const std::int64_t n =
            clip_->UseFrames(at_, frames, [&](const float* from, std::int64_t count) { use(context, from, count); });
        at_ += n;
        return n;
    }
};

class WavStreamReader final : public ClipCursor {
public:
    // The check uses the member because the parameter has been moved from by then.
    explicit WavStreamReader(std::shared_ptr<const AudioClip> clip) : ClipCursor(std::move(clip)) { CheckWav(*clip_); }
    std::int64_t Read(float* out, std::int64_t frames) override {
        const AudioClipHeader& h = clip_->header();
        const int bytes = h.bitsPerSample / 8;
        // Near the end the count shrinks: with 1000 frames, position 900 and 512 asked for, 100
        // are read. At the end it is 0.
        const std::int64_t n = std::clamp<std::int64_t>(h.samples - at_, 0, frames);
        // The byte offset is frame times channels times bytes per sample: frame 100 of 16-bit
        // stereo lies 400 bytes past dataOffset.
        const std::uint8_t* p = clip_->encoded().data() + h.dataOffset +
                                static_cast<std::size_t>(at_) * static_cast<std::size_t>(h.channels * bytes);
        for (std::int64_t i = 0; i < n * h.channels; ++i, p += bytes)
            out[i] = WavSample(p, h.bitsPerSample, h.wavFormatTag);
        at_ += n;
        return n;
    }
};

class OggStreamReader final : public ClipReader {
public:
    explicit OggStreamReader(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {
        const auto& bytes = clip_->encoded();
        int error = 0;
        // stb_vorbis reads from this memory without copying it, so clip_ has to stay alive as long
        // as vorbis_.
        vorbis_ = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
        if (!vorbis_)
            throw AudioDecodeError("audio clip '" + clip_->name() + "': Ogg Vorbis does not decode (error " +
                                   std::to_string(error) + ")");
        channels_ = stb_vorbis_get_info(vorbis_).channels;
    }
    ~OggStreamReader() override { stb_vorbis_close(vorbis_); }
    OggStreamReader(const OggStreamReader&) = delete;
    OggStreamReader& operator=(const OggStreamReader&) = delete;

    std::int64_t Read(float* out, std::int64_t frames) override {
        std::int64_t done = 0;
        while (done < frames) {
            // The library takes a count of floats but returns frames per channel. Capping one
            // request at 1 << 20 frames keeps the product within an int for long reads.
            const int want = static_cast<int>(std::min<std::int64_t>(frames - done, 1 << 20) * channels_);
            const int got = stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, out + done * channels_, want);
            // Zero means the stream has ended, so the caller gets fewer frames than it asked for.
            if (got <= 0) break;
            done += got;
        }
        return done;
    }
    void Rewind() override { stb_vorbis_seek_start(vorbis_); }
    int channels() const override { return channels_; }
    int frequency() const override { return clip_->frequency(); }

private:
    std::shared_ptr<const AudioClip> clip_;
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 1;
};

std::unique_ptr<ClipReader> OpenEncoded(std::shared_ptr<const AudioClip> clip) {
    if (clip->format() == AudioFormat::OggVorbis) return std::make_unique<OggStreamReader>(std::move(clip));
    return std::make_unique<WavStreamReader>(std::move(clip));
}

}  // namespace

// A clip of exactly 10 seconds is still decoded whole, and one without encoded bytes is not
// streamed however long it is.
bool IsStreamed(const AudioClip& clip) { return !clip.encoded().empty() && clip.length() > kStreamedClipSeconds; }

void EnsureDecoded(AudioClip& clip) {
    if (clip.hasSamples() || IsStreamed(clip)) return;
    if (clip.encoded().empty()) throw AudioDecodeError("audio clip '" + clip.name() + "' has no samples");
    // The reader keeps the clip alive only for this call: borrow it without owning.
    std::shared_ptr<const AudioClip> borrowed(std::shared_ptr<const AudioClip>{}, &clip);
    auto reader = OpenEncoded(borrowed);
    const std::int64_t frames = clip.samples();
    // The buffer's size comes from the clip's frame count and the reader's channel count, since
    // Read writes interleaved frames in the reader's layout.
    std::vector<float> pcm(static_cast<std::size_t>(frames) * static_cast<std::size_t>(reader->channels()));
    const std::int64_t got = reader->Read(pcm.data(), frames);
    // An Ogg stream cut short still opens; its last page promised more than it holds.
    if (got < frames)
        throw AudioDecodeError("audio clip '" + clip.name() + "': decoded " + std::to_string(got) + " of " +
                               std::to_string(frames) + " samples (truncated?)");
    // Reached only after a full decode, so a clip that failed gets no partial samples.
    clip.SetDecodedSamples(std::move(pcm));
}

std::unique_ptr<ClipReader> OpenClipReader(std::shared_ptr<const AudioClip> clip) {
    // The clip must not be null. One that is neither decoded nor streamed is read from its encoded
    // bytes too.
    if (clip->hasSamples()) return std::make_unique<MemoryReader>(std::move(clip));
    return OpenEncoded(std::move(clip));
}

}  // namespace engine
