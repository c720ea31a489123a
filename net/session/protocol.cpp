/*
 * Builds and parses messages: a pattern byte, the fixed fields some patterns have, then the data.
 * For sending, ForEachFrame cuts a message into slices with a header before each; AppendFrames
 * copies the result into one buffer, while GatherFrames lists views of it and leaves the data
 * where it is. Parsing works on a whole message without frame headers, split into its fixed fields
 * and the rest.
 */
#include "net/session/protocol.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <utility>

namespace quarn {

namespace {
// Low byte first, whatever the byte order of the host: 258 goes out as 2, 1, and GetU16 reads it
// back the same way.
void PutU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

Bytes WithPattern(Pattern pattern, std::size_t reserve) {
    Bytes out;
    out.reserve(1 + reserve);
    out.push_back(static_cast<std::uint8_t>(pattern));
    return out;
}
void Append(Bytes& out, ByteView data) { out.insert(out.end(), data.begin(), data.end()); }
void AppendAscii(Bytes& out, std::string_view subject) {
    std::string ascii = ToAscii(subject);
    out.insert(out.end(), ascii.begin(), ascii.end());
}
}  // namespace

// Rounds up to whole slices, so one byte over kMaxSliceSize costs a second header. Zero gives
// zero, although ForEachFrame refuses an empty message.
std::size_t EncodedSize(std::size_t size) {
    std::size_t slices = (size + kMaxSliceSize - 1) / kMaxSliceSize;
    return size + slices * kFrameHeaderSize;
}

namespace {
// Walks the frames of the message made of `parts` in order: `frame` gets each frame's header, then
// `piece` each part of its slice (a slice may span parts).
template <class Frame, class Piece>
void ForEachFrame(std::span<const ByteView> parts, Frame&& frame, Piece&& piece) {
    std::size_t total = 0;
    for (ByteView part : parts) total += part.size();
    // Checked before the first callback, so a refused message leaves no partial frames behind. A
    // total above zero also means there is at least one part, which parts[0] below relies on.
    if (total == 0 || total > kMaxMessageSize) throw std::length_error("message size out of range");
    std::size_t n = (total + kMaxSliceSize - 1) / kMaxSliceSize;
    std::size_t part = 0;
    ByteView rest = parts[0];
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t size = std::min(kMaxSliceSize, total - i * kMaxSliceSize);
        // The length counts the slice and the countdown byte before it, but not its own two bytes.
        // The countdown ends at 1 on the last frame, so a message of 5 bytes in one slice gets the
        // header 6, 0, 1. Both casts lose nothing only while a slice plus one fits 16 bits and
        // kMaxMessageSize is at most 255 slices.
        std::uint16_t length = static_cast<std::uint16_t>(size + 1);
        frame(i, std::array<std::uint8_t, kFrameHeaderSize>{static_cast<std::uint8_t>(length & 0xFF),
                                                            static_cast<std::uint8_t>(length >> 8),
                                                            static_cast<std::uint8_t>(n - i)});
        // A 3-byte head and a 10-byte body in one slice call piece twice, with 3 and then 10
        // bytes. Empty parts are skipped, and part cannot run past the end because the slice sizes
        // add up to total.
        while (size > 0) {
            while (rest.empty()) rest = parts[++part];
            std::size_t take = std::min(size, rest.size());
            piece(rest.first(take));
            rest = rest.subspan(take);
            size -= take;
        }
    }
}

template <class Frame, class Piece>
void ForEachFrame(ByteView head, ByteView body, Frame&& frame, Piece&& piece) {
    const ByteView parts[] = {head, body};
    ForEachFrame(std::span<const ByteView>(parts), std::forward<Frame>(frame), std::forward<Piece>(piece));
}
}  // namespace

void AppendFrames(ByteView message, Bytes& out) { AppendFrames({}, message, out); }

// Adds behind what out already holds. Neither head nor body may point into out, since growing it
// would move the bytes they refer to.
void AppendFrames(ByteView head, ByteView body, Bytes& out) {
    // Grown once and filled in place: no zeroing pass before the copy.
    out.reserve(out.size() + EncodedSize(head.size() + body.size()));
    ForEachFrame(
        head, body, [&](std::size_t, const auto& header) { out.insert(out.end(), header.begin(), header.end()); },
        [&](ByteView piece) { out.insert(out.end(), piece.begin(), piece.end()); });
}

Bytes EncodeFrames(ByteView message) { return EncodeFrames({}, message); }

Bytes EncodeFrames(ByteView head, ByteView body) {
    Bytes out;
    AppendFrames(head, body, out);
    return out;
}

void GatherFrames(ByteView head, ByteView body, FrameHeaders& headers, std::vector<ByteView>& pieces) {
    // This array may go away on return: the pieces refer to the caller's bytes, not to it.
    const ByteView parts[] = {head, body};
    GatherFrames(parts, headers, pieces);
}

// The pieces point into headers and into the memory behind parts, so both must stay alive and
// unchanged until the pieces have been used. Earlier contents of pieces are dropped.
void GatherFrames(std::span<const ByteView> parts, FrameHeaders& headers, std::vector<ByteView>& pieces) {
    pieces.clear();
    ForEachFrame(
        parts,
        [&](std::size_t i, const auto& header) {
            // Each frame has its own slot, so a later header does not overwrite one that a piece
            // already points to. The slots are written by index and must exist beforehand.
            std::uint8_t* at = headers.data() + i * kFrameHeaderSize;
            std::copy(header.begin(), header.end(), at);
            pieces.push_back(ByteView(at, kFrameHeaderSize));
        },
        [&](ByteView piece) { pieces.push_back(piece); });
}

void AppendPush(Bytes& out, ByteView data) {
    out.push_back(static_cast<std::uint8_t>(Pattern::Push));
    Append(out, data);
}

void AppendRequest(Bytes& out, std::uint16_t serial, ByteView data) {
    out.push_back(static_cast<std::uint8_t>(Pattern::Request));
    PutU16(out, serial);
    Append(out, data);
}

void AppendResponse(Bytes& out, std::uint16_t serial, std::uint16_t err, ByteView data) {
    out.push_back(static_cast<std::uint8_t>(Pattern::Response));
    PutU16(out, serial);
    PutU16(out, err);
    Append(out, data);
}

void AppendPing(Bytes& out, std::uint8_t serial) {
    out.push_back(static_cast<std::uint8_t>(Pattern::Ping));
    out.push_back(serial);
}

void AppendPong(Bytes& out, std::uint8_t serial) {
    out.push_back(static_cast<std::uint8_t>(Pattern::Pong));
    out.push_back(serial);
}

Bytes MakePush(ByteView data) {
    Bytes out;
    out.reserve(1 + data.size());
    AppendPush(out, data);
    return out;
}

Bytes MakeRequest(std::uint16_t serial, ByteView data) {
    Bytes out;
    out.reserve(3 + data.size());
    AppendRequest(out, serial, data);
    return out;
}

Bytes MakeResponse(std::uint16_t serial, std::uint16_t err, ByteView data) {
    Bytes out;
    out.reserve(5 + data.size());
    AppendResponse(out, serial, err, data);
    return out;
}

Bytes MakePing(std::uint8_t serial) { return {static_cast<std::uint8_t>(Pattern::Ping), serial}; }
Bytes MakePong(std::uint8_t serial) { return {static_cast<std::uint8_t>(Pattern::Pong), serial}; }

Bytes MakeSub(std::string_view subject) {
    Bytes out = WithPattern(Pattern::Sub, subject.size());
    AppendAscii(out, subject);
    return out;
}

Bytes MakeUnsub(std::string_view subject) {
    Bytes out = WithPattern(Pattern::Unsub, subject.size());
    AppendAscii(out, subject);
    return out;
}

// Subject and data follow each other without a length or separator. ToAscii can shorten the
// subject, so subject.size() is not the offset of the data in the result.
Bytes MakePub(std::string_view subject, ByteView data) {
    Bytes out = WithPattern(Pattern::Pub, subject.size() + data.size());
    AppendAscii(out, subject);
    Append(out, data);
    return out;
}

std::string ToAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // One '?' per UTF-16 unit: characters beyond the basic plane are two units.
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        out += length == 4 ? "??" : "?";
        // Takes only the continuation bytes really present, so a sequence cut short does not
        // swallow the character after it. A stray continuation byte has length 1 and becomes one
        // '?', and i moves on by at least one.
        std::size_t k = 1;
        while (k < length && i + k < utf8.size() && (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80) ++k;
        i += k;
    }
    return out;
}

// Sizes include the pattern byte, and an unknown pattern counts as that byte alone. They must
// agree with the need() calls in ParseMessage, or its check of the head throws.
std::size_t FixedFieldsSize(std::uint8_t pattern) {
    switch (static_cast<Pattern>(pattern)) {
        case Pattern::Request: return 3;
        case Pattern::Response: return 5;
        case Pattern::Ping:
        case Pattern::Pong: return 2;
        default: return 1;
    }
}

MessageView ParseMessage(ByteView message) {
    // A message shorter than its fixed fields becomes all head: a Request of 2 bytes gives a head
    // of 2 and an empty rest, which the other overload reports as too short.
    std::size_t fixed = message.empty() ? 0 : std::min(FixedFieldsSize(message[0]), message.size());
    return ParseMessage(message.first(fixed), message.subspan(fixed));
}

MessageView ParseMessage(ByteView head, ByteView rest) {
    if (head.empty()) throw MessageError("empty message");
    MessageView view;
    view.pattern = head[0];
    const std::uint8_t* p = head.data();
    std::size_t size = head.size() + rest.size();
    // Tells a bad message from a bad call: too few bytes in total is a MessageError, while enough
    // bytes split at the wrong place is the caller's mistake. Once it returns, head holds exactly
    // minimum bytes, so the field reads after it stay in bounds.
    auto need = [&](std::size_t minimum) {
        if (size < minimum)
            throw MessageError("message of pattern " + std::to_string(view.pattern) +
                               " too short: " + std::to_string(size) + " bytes");
        if (head.size() != minimum) throw std::invalid_argument("the head is not the fixed fields");
    };
    switch (static_cast<Pattern>(view.pattern)) {
        case Pattern::Request:
            need(3);
            view.serial = GetU16(p + 1);
            break;
        case Pattern::Response:
            need(5);
            view.serial = GetU16(p + 1);
            view.err = GetU16(p + 3);
            break;
        case Pattern::Ping:
        case Pattern::Pong:
            need(2);
            view.serial = p[1];
            break;
        // Unknown patterns are not refused here; the caller gets the pattern byte and everything
        // behind it as data.
        default: need(1); break;
    }
    // Not copied: the bytes behind rest must outlive the use of the returned view.
    view.data = rest;
    return view;
}

}  // namespace quarn
