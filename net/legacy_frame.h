#pragma once
// The legacy socket's wire format. Out: [i32 N][11- or 15-byte header][body]. In: [i32 N][payload]
// where a payload is u8, i32, i32, u16 command (when 1039, an i32 command follows) and the body.
// Integers are little-endian.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace IO::legacy {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int CMD_GAME_DATA = 1039;
inline constexpr int CMD_VOICE_DATA = 10147;
inline constexpr int HEAD_BASE_LEN = 11;
inline constexpr std::uint8_t kExtendedTarget = 39;

// A frame the cutter refuses; the connection ends with it.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One whole packet as Send writes it: the extended header for target type 39, else the basic one.
Bytes EncodeFrame(std::uint16_t command, const Bytes& body, std::uint8_t targetType, std::int32_t serverId);

// Cuts received bytes into frames and parses their payloads. Bytes of an unfinished frame are
// kept; a frame longer than `maxFrameLength` fails as soon as its length arrives, so no more than
// that (plus one read) is ever buffered.
class FrameCutter {
public:
    using OnMessage = std::function<void(std::int32_t command, Bytes body)>;

    explicit FrameCutter(std::int32_t maxFrameLength) : maxFrameLength_(maxFrameLength) {}

    // Delivers every whole frame's message in order; throws FrameError for a bad frame (the frames
    // before it are delivered first).
    void Feed(const std::uint8_t* data, std::size_t size, const OnMessage& onMessage);
    std::size_t Buffered() const { return pending_.size() - start_; }

private:
    // Payloads of 10 bytes or less and voice frames give no message.
    void Parse(const std::uint8_t* payload, std::size_t size, const OnMessage& onMessage);

    std::int32_t maxFrameLength_;
    Bytes pending_;
    std::size_t start_ = 0;
};

}  // namespace IO::legacy
