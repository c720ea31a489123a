/*
 * Packs outgoing messages into length-prefixed frames and turns a received byte stream back into
 * messages. EncodeFrame is stateless, while FrameCutter keeps unread bytes in pending_ and marks
 * the first unconsumed one with start_. Feed appends each read, cuts out the whole frames and
 * passes their payloads to Parse, which finds the command and hands it with the body to the
 * callback.
 */
#include "net/legacy_frame.h"

#include <cstring>
#include <string>

#include "framework/byte_buffer.h"

namespace IO::legacy {

namespace {

std::int32_t ReadInt32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int. Bytes 0F 04 00 00 give 15 + 4 * 256 = 1039.
    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

}  // namespace

Bytes EncodeFrame(std::uint16_t command, const Bytes& body, std::uint8_t targetType, std::int32_t serverId) {
    HallFramework::TALMOREX_ByteBuffer header;
    if (targetType == kExtendedTarget) {
        header.WriteByte(4);
        header.WriteInt(serverId);
        header.WriteInt(0);
        header.WriteShort(CMD_GAME_DATA);
        header.WriteInt(command);
    } else {
        header.WriteByte(targetType);
        header.WriteShort(static_cast<std::uint16_t>(serverId & 0xFFFF));
        header.WriteShort(0);
        header.WriteInt(0);
        header.WriteShort(command);
    }
    Bytes head = header.ToBytes();
    HallFramework::TALMOREX_ByteBuffer frame;
    // The length counts header and body but not its own 4 bytes: a basic header with a 5-byte body
    // announces 16, and the packet is 20 bytes long.
    frame.WriteInt(static_cast<std::int32_t>(head.size() + body.size()));
    Bytes out = frame.ToBytes();
    out.reserve(out.size() + head.size() + body.size());
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void FrameCutter::Feed(const std::uint8_t* data, std::size_t size, const OnMessage& onMessage) {
    // Drop what earlier feeds consumed before growing, so the buffer never holds spent bytes.
    if (start_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    pending_.insert(pending_.end(), data, data + size);
    while (pending_.size() - start_ >= 4) {
        std::int32_t length = ReadInt32(pending_.data() + start_);
        if (length < 0) throw FrameError("Legacy frame announces a negative length (" + std::to_string(length) + ")");
        if (length > maxFrameLength_)
            throw FrameError("Legacy frame length " + std::to_string(length) + " is over the limit of " +
                             std::to_string(maxFrameLength_) + " bytes");
        // start_ still points at the length here, so the next Feed reads it again with more bytes
        // behind it.
        if (pending_.size() - start_ - 4 < static_cast<std::size_t>(length)) break;
        const std::uint8_t* payload = pending_.data() + start_ + 4;
        // Advancing before Parse means a frame whose callback throws counts as consumed and is not
        // delivered twice.
        start_ += 4 + static_cast<std::size_t>(length);
        Parse(payload, static_cast<std::size_t>(length), onMessage);
    }
    if (start_ == pending_.size()) {
        pending_.clear();
        start_ = 0;
    }
}

void FrameCutter::Parse(const std::uint8_t* payload, std::size_t size, const OnMessage& onMessage) {
    if (size <= 10) return;
    std::int32_t command = static_cast<std::int32_t>(payload[9] | payload[10] << 8);
    std::size_t bodyAt = HEAD_BASE_LEN;
    if (command == CMD_GAME_DATA) {
        if (size < HEAD_BASE_LEN + 4u)
            throw FrameError("Legacy frame of " + std::to_string(size) +
                             " bytes is too short for its extended command");
        command = ReadInt32(payload + HEAD_BASE_LEN);
        bodyAt += 4;
    }
    // Tested after the extended command is resolved, so a voice command is dropped in either form.
    if (command == CMD_VOICE_DATA) return;
    onMessage(command, Bytes(payload + bodyAt, payload + size));
}

}  // namespace IO::legacy
