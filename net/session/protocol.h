#pragma once
// The binary message protocol both carriers speak: a message is a pattern byte and a body; it travels
// as slices of at most 4095 bytes, each in a frame [u16 LE length = slice + 1][u8 remaining][slice].
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "net/session/bytes.h"

namespace quarn {

enum class Pattern : std::uint8_t {
    Push = 0,
    Request = 1,
    Response = 2,
    Ping = 3,
    Pong = 4,
    Sub = 5,
    Unsub = 6,
    Pub = 7
};

inline constexpr std::size_t kMaxSliceSize = 4095;
inline constexpr std::uint16_t kMaxFrameLength = 4096;
inline constexpr std::size_t kFrameHeaderSize = 3;
// The remaining byte counts at most 255 slices, so no message can be larger than this. Senders refuse
// larger messages (their counts would wrap) and readers close a stream whose message grows past it.
inline constexpr std::size_t kMaxSlicesPerMessage = 255;
inline constexpr std::size_t kMaxMessageSize = kMaxSlicesPerMessage * kMaxSliceSize;

// Bytes on the wire for a message of `size` bytes (size >= 1).
std::size_t EncodedSize(std::size_t size);
// All frames of one message, concatenated in order; size must be 1 .. kMaxMessageSize.
Bytes EncodeFrames(ByteView message);
void AppendFrames(ByteView message, Bytes& out);
// The same for a message in two pieces: the writers' fixed fields (`head`), then the data (`body`).
Bytes EncodeFrames(ByteView head, ByteView body);
void AppendFrames(ByteView head, ByteView body, Bytes& out);

// Room for the headers of the largest message's frames.
using FrameHeaders = std::array<std::uint8_t, kMaxSlicesPerMessage * kFrameHeaderSize>;
// The frames of head + body as a list of pieces for one gathered write straight from the caller's
// bytes: frame headers are written to `headers`, slices are pieces of head and body. The pieces are
// valid while head, body and headers are.
void GatherFrames(ByteView head, ByteView body, FrameHeaders& headers, std::vector<ByteView>& pieces);
// The same for a message made of any number of parts, in order.
void GatherFrames(std::span<const ByteView> parts, FrameHeaders& headers, std::vector<ByteView>& pieces);

// Message builders; the Append forms add the message to `out`, reusing its storage.
void AppendPush(Bytes& out, ByteView data);
void AppendRequest(Bytes& out, std::uint16_t serial, ByteView data);
void AppendResponse(Bytes& out, std::uint16_t serial, std::uint16_t err, ByteView data);
void AppendPing(Bytes& out, std::uint8_t serial);
void AppendPong(Bytes& out, std::uint8_t serial);
Bytes MakePush(ByteView data);
Bytes MakeRequest(std::uint16_t serial, ByteView data);
Bytes MakeResponse(std::uint16_t serial, std::uint16_t err, ByteView data);
Bytes MakePing(std::uint8_t serial);
Bytes MakePong(std::uint8_t serial);
Bytes MakeSub(std::string_view subject);
Bytes MakeUnsub(std::string_view subject);
Bytes MakePub(std::string_view subject, ByteView data);

// The subject as ASCII: every character outside ASCII (per UTF-16 unit) becomes '?'.
std::string ToAscii(std::string_view utf8);

// A message too short for the fixed fields of its pattern.
class MessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One whole message, read. `data` points into the message passed to ParseMessage.
struct MessageView {
    std::uint8_t pattern = 0;  // raw value: anything above 6 is ignored by dispatch
    std::uint16_t serial = 0;  // Request, Response; Ping and Pong use the low byte
    std::uint16_t err = 0;     // Response
    ByteView data;             // Push, Request, Response, Sub, Unsub, Pub: the rest of the message
};

// Bytes of the fixed fields that start a message of this pattern (the pattern byte included).
std::size_t FixedFieldsSize(std::uint8_t pattern);
inline constexpr std::size_t kMaxFixedFieldsSize = 5;

// Throws MessageError when the message is empty or shorter than its pattern's minimum.
MessageView ParseMessage(ByteView message);
// The same for a message in two pieces: its fixed fields (all of it when it is shorter), then the rest.
MessageView ParseMessage(ByteView head, ByteView rest);

}  // namespace quarn
