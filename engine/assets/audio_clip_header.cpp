/*
 * Reads an audio clip's format, channels, rate and length without decoding any sound. The leading
 * signature picks the reader: the WAV one walks the chunks up to the sample data, the Ogg one
 * takes the first page and then searches backwards for the last. U32 and U16 do not check bounds,
 * so the code calling them must first make sure the bytes are there.
 */
#include "engine/assets/audio_clip_header.h"

#include <cstring>

namespace engine {

namespace {

// Little-endian, put together byte by byte, so host byte order and alignment do not matter. The
// casts come before the shifts to keep the top byte out of a signed int's sign bit.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Answers false when fewer bytes remain than the tag needs, so it can be called near the end of
// the data.
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

AudioClipHeader ReadWav(std::span<const std::uint8_t> b) {
    AudioClipHeader h;
    h.format = AudioFormat::Wav;
    bool haveFormat = false;
    // Skips "RIFF", the four-byte size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (Tag(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size()) throw AudioHeaderError("WAV format chunk is truncated");
            h.channels = U16(b, body + 2);
            h.frequency = static_cast<int>(U32(b, body + 4));
            const std::uint16_t blockAlign = U16(b, body + 12);
            h.bitsPerSample = U16(b, body + 14);
            h.wavFormatTag = U16(b, body);
            // Extensible: the sub-format GUID starts with the plain format tag.
            if (h.wavFormatTag == 0xFFFE && size >= 40 && body + 26 <= b.size()) h.wavFormatTag = U16(b, body + 24);
            if (h.channels == 0 || h.frequency == 0 || blockAlign == 0)
                throw AudioHeaderError("WAV format chunk is empty");
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat) throw AudioHeaderError("WAV data comes before its format");
            if (body + size > b.size()) throw AudioHeaderError("WAV data is truncated");
            // Bits are rounded up to whole bytes: two channels of 12 or 16 bits make 4 bytes a
            // frame, so 400 bytes are 100 frames. A result of zero gives a length of 0 instead of
            // a division by zero.
            const std::uint16_t blockAlign = static_cast<std::uint16_t>(h.channels * ((h.bitsPerSample + 7) / 8));
            h.samples = blockAlign ? size / blockAlign : 0;
            h.dataOffset = body;
            h.dataBytes = size;
            return h;
        }
        // Chunks are padded to an even length that their size does not count: a 5-byte chunk moves
        // on by 6.
        at = body + size + (size & 1);
    }
    throw AudioHeaderError(haveFormat ? "WAV has no data chunk (truncated?)" : "WAV has no format chunk");
}

AudioClipHeader ReadOgg(std::span<const std::uint8_t> b) {
    // First page: the Vorbis identification packet right after the segment table.
    if (b.size() < 27) throw AudioHeaderError("Ogg page is truncated");
    // Byte 26 counts the segment table's entries, one byte each; with one segment the packet
    // starts at 28.
    const std::size_t segments = b[26];
    const std::size_t packet = 27 + segments;
    // 16 bytes reach the end of the rate: packet type 1, "vorbis" 6, version 4, channels 1, rate
    // 4.
    if (packet + 16 > b.size()) throw AudioHeaderError("Ogg identification header is truncated");
    if (b[packet] != 0x01 || !Tag(b, packet + 1, "vorbis")) throw AudioHeaderError("Ogg stream is not Vorbis");
    AudioClipHeader h;
    h.format = AudioFormat::OggVorbis;
    h.channels = b[packet + 11];
    h.frequency = static_cast<int>(U32(b, packet + 12));
    if (h.channels == 0 || h.frequency == 0) throw AudioHeaderError("Ogg Vorbis header is empty");
    // Length: the granule position of the last page.
    for (std::size_t at = b.size() >= 27 ? b.size() - 27 : 0; at > 0; --at) {
        // Going backwards makes the first hit the last page. The start, 27 bytes before the end,
        // leaves room for the position field read below. Offset 0 is not tried, and with no hit
        // the length stays 0.
        if (Tag(b, at, "OggS")) {
            const std::uint64_t granule =
                static_cast<std::uint64_t>(U32(b, at + 6)) | static_cast<std::uint64_t>(U32(b, at + 10)) << 32;
            // All ones means that no packet ends on this page, so it gives no length.
            h.samples = granule == ~0ull ? 0 : static_cast<std::int64_t>(granule);
            break;
        }
    }
    return h;
}

}  // namespace

AudioClipHeader ReadAudioClipHeader(std::span<const std::uint8_t> bytes) {
    // RIFF also carries other formats, so the "WAVE" at byte 8 is required as well.
    if (Tag(bytes, 0, "RIFF") && Tag(bytes, 8, "WAVE")) return ReadWav(bytes);
    if (Tag(bytes, 0, "OggS")) return ReadOgg(bytes);
    throw AudioHeaderError("neither WAV nor Ogg");
}

}  // namespace engine
