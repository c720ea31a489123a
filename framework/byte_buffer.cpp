/*
 * Serves as either a writer or a reader over one byte vector, with mode_ deciding which operations
 * are allowed. Strings and blocks are stored as a length followed by raw bytes, and reads advance
 * position_ towards size_. Misuse turns a call in the wrong mode into an exception.
 */
#include "framework/byte_buffer.h"

#include <algorithm>
#include <limits>

#include "framework/text_codec.h"

namespace HallFramework {

TALMOREX_ByteBuffer::TALMOREX_ByteBuffer() = default;

TALMOREX_ByteBuffer::TALMOREX_ByteBuffer(std::optional<Bytes> data) {
    // No value keeps the default mode, while an empty block still makes a reader, of size 0.
    if (!data) return;
    mode_ = Mode::Reader;
    stream_ = std::move(*data);
    size_ = stream_.size();
}

void TALMOREX_ByteBuffer::Misuse(const char* operation) const {
    if (mode_ == Mode::Closed) throw ByteBufferError("The byte buffer is closed.");
    const char* kind = mode_ == Mode::Reader ? "a reader" : "a writer";
    throw ByteBufferError(std::string("Cannot ") + operation + " " + kind + " byte buffer.");
}

void TALMOREX_ByteBuffer::EndOfStream() { throw ByteBufferError("Unable to read beyond the end of the stream."); }

void TALMOREX_ByteBuffer::WriteString(const std::string& v) {
    NeedWriter("write to");
    // Checked before anything is written, so a refused string leaves the buffer unchanged. The
    // limit counts bytes, not characters: "é" takes two.
    if (v.size() > std::numeric_limits<std::uint16_t>::max())
        throw ByteBufferError("A string field holds at most 65535 UTF-8 bytes; this one has " +
                              std::to_string(v.size()) + ".");
    WriteShort(static_cast<std::uint16_t>(v.size()));
    PutRaw(v.data(), v.size());
}

void TALMOREX_ByteBuffer::WriteBytes(const Bytes& v) {
    NeedWriter("write to");
    if (v.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ByteBufferError("A byte block holds at most 2147483647 bytes.");
    WriteInt(static_cast<std::int32_t>(v.size()));
    PutRaw(v.data(), v.size());
}

Bytes TALMOREX_ByteBuffer::TakeUpTo(std::size_t count) {
    // A count beyond the end is cut, not refused: asking for 10 with 4 left returns 4 bytes.
    std::size_t n = std::min(count, size_ - position_);
    Bytes out(stream_.begin() + static_cast<std::ptrdiff_t>(position_),
              stream_.begin() + static_cast<std::ptrdiff_t>(position_ + n));
    position_ += n;
    return out;
}

std::string TALMOREX_ByteBuffer::ReadString() {
    std::uint16_t count = ReadShort();
    // Cut at the end of the data like TakeUpTo, so a truncated string comes back shorter; if that
    // splits a character, SanitizeUtf8 gets the broken tail.
    std::size_t n = std::min<std::size_t>(count, size_ - position_);
    std::string raw(reinterpret_cast<const char*>(stream_.data() + position_), n);
    position_ += n;
    bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return raw;  // nothing to repair
    return text::SanitizeUtf8(raw);
}

Bytes TALMOREX_ByteBuffer::ReadBytes() {
    std::int32_t count = ReadInt();
    // Refused before the cast, which would turn -1 into a huge count and hand over everything
    // left.
    if (count < 0) throw ByteBufferError("A byte block announces a negative count (" + std::to_string(count) + ").");
    return TakeUpTo(static_cast<std::size_t>(count));
}

Bytes TALMOREX_ByteBuffer::ToBytes() {
    NeedWriter("take the bytes of");
    // Copies size_ bytes, not the vector's whole length, and leaves the writer usable.
    return Bytes(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(size_));
}

void TALMOREX_ByteBuffer::Flush() { NeedWriter("flush"); }

void TALMOREX_ByteBuffer::Close() {
    mode_ = Mode::Closed;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    Bytes().swap(stream_);
    size_ = position_ = 0;
}

}  // namespace HallFramework
