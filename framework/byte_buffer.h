#pragma once
// A binary payload built or parsed field by field. Integers travel little-endian, floats and
// doubles big-endian (most significant byte of the IEEE 754 form first); strings carry a 16-bit
// UTF-8 byte count, byte blocks a 32-bit count.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/util.h"

namespace HallFramework {

namespace detail {
template <class T>
constexpr T SwapBytes(T v) {
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(__builtin_bswap16(static_cast<std::uint16_t>(v)));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
    else if constexpr (sizeof(T) == 8)
        return static_cast<T>(__builtin_bswap64(static_cast<std::uint64_t>(v)));
    else
        return v;
}
}  // namespace detail

// Any misuse of a buffer: a read past the end, a write to a reader, use after Close.
class ByteBufferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TALMOREX_ByteBuffer {
public:
    // A writer with an empty stream.
    TALMOREX_ByteBuffer();
    // A reader over `data`, at its first byte; no data makes a writer.
    explicit TALMOREX_ByteBuffer(std::optional<Bytes> data);

    void WriteByte(std::uint8_t v) { Put(v); }
    void WriteShort(std::uint16_t v) { Put(v); }
    void WriteInt(std::int32_t v) { Put(v); }
    void WriteLong(std::int64_t v) { Put(v); }
    void WriteFloat(float v) { Put(detail::SwapBytes(std::bit_cast<std::uint32_t>(v))); }
    void WriteDouble(double v) { Put(detail::SwapBytes(std::bit_cast<std::uint64_t>(v))); }
    // Refuses a text whose UTF-8 form does not fit the 16-bit count.
    void WriteString(const std::string& v);
    void WriteBytes(const Bytes& v);
    void WriteBuffer(const LuaByteBuffer& strBuffer) { WriteBytes(strBuffer.buffer); }

    std::uint8_t ReadByte() { return Take<std::uint8_t>(); }
    std::uint16_t ReadShort() { return Take<std::uint16_t>(); }
    std::int32_t ReadInt() { return Take<std::int32_t>(); }
    std::int64_t ReadLong() { return Take<std::int64_t>(); }
    float ReadFloat() { return std::bit_cast<float>(detail::SwapBytes(Take<std::uint32_t>())); }
    double ReadDouble() { return std::bit_cast<double>(detail::SwapBytes(Take<std::uint64_t>())); }
    // A count larger than what remains yields only the remaining bytes.
    std::string ReadString();
    Bytes ReadBytes();
    LuaByteBuffer ReadBuffer() { return LuaByteBuffer{ReadBytes()}; }

    // A copy of everything written so far; the writer stays usable.
    Bytes ToBytes();
    void Flush();
    // Ends every use of the buffer.
    void Close();

    bool IsReader() const { return mode_ == Mode::Reader; }
    bool IsClosed() const { return mode_ == Mode::Closed; }
    // Bytes a reader has not read yet.
    std::size_t Remaining() const { return mode_ == Mode::Reader ? size_ - position_ : 0; }

private:
    enum class Mode { Writer, Reader, Closed };

    [[noreturn]] void Misuse(const char* operation) const;
    void NeedWriter(const char* operation) const {
        if (mode_ != Mode::Writer) Misuse(operation);
    }
    void NeedReader(const char* operation) const {
        if (mode_ != Mode::Reader) Misuse(operation);
    }
    [[noreturn]] static void EndOfStream();

    // Room for n more bytes at size_; the stream grows by doubling, size_ is what was written.
    std::uint8_t* Grow(std::size_t n) {
        if (stream_.size() - size_ < n) stream_.resize(std::max<std::size_t>({2 * stream_.size(), size_ + n, 64}));
        std::uint8_t* at = stream_.data() + size_;
        size_ += n;
        return at;
    }
    void PutRaw(const void* data, std::size_t n) {
        if (n) std::memcpy(Grow(n), data, n);
    }
    template <class T>
    void Put(T v) {
        NeedWriter("write to");
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) v = detail::SwapBytes(v);
        std::memcpy(Grow(sizeof(T)), &v, sizeof(T));
    }
    template <class T>
    T Take() {
        NeedReader("read from");
        if (size_ - position_ < sizeof(T)) EndOfStream();
        T v;
        std::memcpy(&v, stream_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) v = detail::SwapBytes(v);
        return v;
    }
    // Up to `count` bytes from the read position.
    Bytes TakeUpTo(std::size_t count);

    Mode mode_ = Mode::Writer;
    Bytes stream_;
    std::size_t size_ = 0;      // bytes of the stream in use
    std::size_t position_ = 0;  // the reader's
};

}  // namespace HallFramework
