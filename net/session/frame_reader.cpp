/*
 * Turns received bytes into messages in three stages: the buffer tracks unread bytes, the
 * extractor cuts them into frames by a two-byte length prefix, and the assembler joins the slices
 * in those frames. Extractor and assembler keep partial input between calls, so frames and
 * messages may be split anywhere. Much of the output is views into the buffer or into reused
 * storage, so it has to be consumed before the next step changes that storage.
 */
#include "net/session/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "net/session/log.h"
#include "net/session/protocol.h"

namespace quarn {

bool CircularBuffer::MoveByRead(std::uint32_t n) {
    if (ReadableSize() < n) return false;
    Head += n;
    return true;
}

bool CircularBuffer::MoveByWrite(std::uint32_t n) {
    if (WritableSize() < n) {
        Logger::Ins()->Error("No enough space to write!");
        return false;
    }
    // Only moves the mark; the bytes themselves are written through WritePointer.
    Tail += n;
    return true;
}

void CircularBuffer::Arrange() {
    std::uint32_t readable = ReadableSize();
    // The ranges may overlap, hence memmove. With Head 6 and Tail 10, four bytes move to the front
    // and the marks become 0 and 4. Views that Cut returned into this buffer no longer show their
    // frames afterwards.
    if (Head != 0 && readable != 0) std::memmove(Buffer.data(), Buffer.data() + Head, readable);
    Head = 0;
    Tail = readable;
}

// Loops until input runs out or a length is too large, so it returns Running or Failed, never
// Success; frames tells how many bodies were completed.
PackerError Extractor::Process(CircularBuffer& buffer, int& frames) {
    frames = 0;
    while (true) {
        if (!headerRead_) {
            PackerError header = ProcessHeader(buffer);
            if (header != PackerError::Success) return header;
        }
        if (ProcessBody(buffer) == PackerError::Running) return PackerError::Running;
        ++frames;
        Packages.push_back(std::move(body_));
        body_ = Bytes();
        headerRead_ = false;
        frameLength_ = 0;
        copied_ = 0;
    }
}

PackerError Extractor::ProcessHeader(CircularBuffer& buffer) {
    if (buffer.ReadableSize() < 2) return PackerError::Running;
    const std::uint8_t* p = buffer.ReadPointer();
    // Low byte first: bytes 5 and 1 give 5 + 256 = 261.
    std::uint16_t length = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    if (length > PackageMaxSize) {
        Logger::Ins()->Warn("Processing buffer size : {0} bytes,  bigger than {1} bytes!",
                            {std::to_string(length), std::to_string(PackageMaxSize)});
        // The length stays unread, so another call on the same buffer fails again; there is no
        // skipping to a later frame.
        return PackerError::Failed;
    }
    frameLength_ = length;
    // Sized in full now because ProcessBody copies into it by offset.
    body_.assign(length, 0);
    copied_ = 0;
    buffer.MoveByRead(2);
    headerRead_ = true;
    return PackerError::Success;
}

PackerError Extractor::ProcessBody(CircularBuffer& buffer) {
    // With 120 of 300 bytes copied and 500 readable, this takes 180 and leaves 320 for the next
    // frames. A zero-length frame copies nothing and completes at once.
    auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(frameLength_ - copied_, buffer.ReadableSize()));
    if (n > 0) std::memcpy(body_.data() + copied_, buffer.ReadPointer(), n);
    buffer.MoveByRead(n);
    copied_ = static_cast<std::uint16_t>(copied_ + n);
    return copied_ < frameLength_ ? PackerError::Running : PackerError::Success;
}

PackerError Extractor::Cut(CircularBuffer& buffer, std::vector<ByteView>& frames) {
    frames.clear();
    while (true) {
        if (!headerRead_) {
            if (buffer.ReadableSize() < 2) return PackerError::Running;
            const std::uint8_t* p = buffer.ReadPointer();
            std::uint16_t length = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
            if (length > PackageMaxSize) {
                Logger::Ins()->Warn("Processing buffer size : {0} bytes,  bigger than {1} bytes!",
                                    {std::to_string(length), std::to_string(PackageMaxSize)});
                frames.clear();
                return PackerError::Failed;
            }
            // A length of 3 needs 5 readable bytes to be returned as a view; with 4, the two body
            // bytes present are gathered and the call ends with Running.
            if (buffer.ReadableSize() >= 2u + length) {
                frames.push_back(ByteView(p + 2, length));
                buffer.MoveByRead(2u + length);
                continue;
            }
            // The rest of this frame is still on its way: gather it here.
            frameLength_ = length;
            body_.resize(length);
            copied_ = 0;
            buffer.MoveByRead(2);
            headerRead_ = true;
        }
        if (ProcessBody(buffer) == PackerError::Running) return PackerError::Running;
        // Only the first frame of a cut can complete from pieces: every later one starts in the buffer.
        gathered_.swap(body_);
        frames.push_back(ByteView(gathered_.data(), frameLength_));
        headerRead_ = false;
        frameLength_ = 0;
        copied_ = 0;
    }
}

// Needed before reading a new stream: a half-read frame would otherwise swallow the new stream's
// first bytes. The size limit is kept.
void Extractor::Reset() {
    headerRead_ = false;
    frameLength_ = 0;
    copied_ = 0;
    body_.clear();
    gathered_.clear();
    Packages.clear();
}

SliceAssembler::SliceAssembler(std::size_t maxMessageSize) : maxMessageSize_(maxMessageSize) {}

SliceAssembler::Outcome SliceAssembler::Add(ByteView body) {
    head_ = rest_ = {};
    // Cleanup of a joined message waits until now because Rest views collected_ and the caller may
    // have taken or swapped that storage.
    if (delivered_) {
        delivered_ = false;
        collected_.clear();
        // Kept for the next message of several slices, unless it was a large one.
        if (collected_.capacity() > kReusedBufferMax) collected_.shrink_to_fit();
    }
    std::uint8_t remaining = body[0];
    if (remaining == 0) {
        Clear();
        return Outcome::BadRemaining;
    }
    ByteView slice = body.subspan(1);
    // Checked before anything is stored, and counts the fixed fields held apart as well as the
    // collected rest.
    if (headSize_ + collected_.size() + slice.size() > maxMessageSize_) {
        Clear();
        return Outcome::TooLarge;
    }
    if (remaining == 1 && !started_) {
        // A message of one slice: nothing to join.
        std::size_t fixed = slice.empty() ? 0 : std::min(FixedFieldsSize(slice[0]), slice.size());
        head_ = slice.first(fixed);
        rest_ = slice.subspan(fixed);
        return Outcome::Message;
    }
    // The first slice tells how many follow: size the message once instead of growing it.
    if (!started_ && remaining > 1) collected_.reserve(std::min(remaining * kMaxSliceSize, maxMessageSize_));
    started_ = true;
    Join(slice);
    if (remaining != 1) return Outcome::Incomplete;
    delivered_ = true;
    started_ = false;
    // The view must be made before headSize_ is zeroed; the bytes in joinedHead_ stay in place
    // until the next joined message overwrites them.
    head_ = ByteView(joinedHead_.data(), headSize_);
    rest_ = collected_;
    headSize_ = 0;
    return Outcome::Message;
}

void SliceAssembler::Join(ByteView slice) {
    // An empty leading slice has no first byte from which to tell the size of the fixed fields.
    if (headSize_ == 0 && slice.empty()) return;
    // The fixed fields fill the head first (they may straddle slices of a peer's odd cut).
    std::size_t fixed = FixedFieldsSize(headSize_ == 0 ? slice[0] : joinedHead_[0]);
    // If the fixed fields take 5 bytes and 3 are already held, a slice of 10 gives 2 to the head
    // and 8 to the rest.
    std::size_t take = std::min(fixed - headSize_, slice.size());
    std::copy_n(slice.begin(), take, joinedHead_.begin() + static_cast<std::ptrdiff_t>(headSize_));
    headSize_ += take;
    collected_.insert(collected_.end(), slice.begin() + static_cast<std::ptrdiff_t>(take), slice.end());
}

// Copies both parts, so the result outlives the next Add. Call it before taking over RestStorage,
// whose bytes Rest views.
Bytes SliceAssembler::TakeMessage() const {
    Bytes message(head_.begin(), head_.end());
    message.insert(message.end(), rest_.begin(), rest_.end());
    return message;
}

// Also drops a half-joined message, so the next slice starts a new one. Unlike the cleanup in Add,
// it asks for the storage to be released whatever its size.
void SliceAssembler::Clear() {
    head_ = rest_ = {};
    headSize_ = 0;
    started_ = false;
    delivered_ = false;
    collected_.clear();
    collected_.shrink_to_fit();
}

}  // namespace quarn
