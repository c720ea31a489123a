#pragma once
// Reading side of the TCP carrier: a fixed receive buffer, the frame cutter and slice reassembly.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "net/session/bytes.h"
#include "net/session/protocol.h"

namespace quarn {

// Bytes are received into [Tail, Capacity) and read from [Head, Tail); compacted to the front by Arrange.
// The marks are 32-bit, so one receive can take a whole message of many frames.
class CircularBuffer {
public:
    explicit CircularBuffer(std::uint32_t capacity) : Buffer(capacity), Capacity(capacity) {}

    std::uint32_t ReadableSize() const { return Tail - Head; }
    std::uint32_t WritableSize() const { return Capacity - Tail; }
    // Less than 20% of the capacity is free after the tail.
    bool Overload() const { return Capacity * 0.2 > WritableSize(); }
    bool MoveByRead(std::uint32_t n);
    bool MoveByWrite(std::uint32_t n);
    void Arrange();
    std::uint8_t* WritePointer() { return Buffer.data() + Tail; }
    const std::uint8_t* ReadPointer() const { return Buffer.data() + Head; }

    Bytes Buffer;
    std::uint32_t Capacity;
    std::uint32_t Head = 0;
    std::uint32_t Tail = 0;
};

enum class PackerError { Success = 0, Running = 1, Failed = 2 };

// Cuts the byte stream into frame bodies ([remaining][slice]); a frame may arrive in any number of pieces.
class Extractor {
public:
    explicit Extractor(std::uint16_t packageMaxSize = 4096) : PackageMaxSize(packageMaxSize) {}

    // Consumes what it can; complete bodies go to Packages. At most one byte (half a length) stays unread.
    PackerError Process(CircularBuffer& buffer, int& frames);
    PackerError Process(CircularBuffer& buffer) {
        int frames = 0;
        return Process(buffer, frames);
    }
    // The same cut without copies: frames wholly in the buffer come back as views into it, a frame
    // that arrived in pieces as a view into the extractor's own storage. The views stay valid until
    // the next call or until the buffer is changed. On Failed, `frames` holds nothing.
    PackerError Cut(CircularBuffer& buffer, std::vector<ByteView>& frames);
    void Reset();

    std::deque<Bytes> Packages;
    std::uint16_t PackageMaxSize;

private:
    PackerError ProcessHeader(CircularBuffer& buffer);
    PackerError ProcessBody(CircularBuffer& buffer);

    bool headerRead_ = false;
    std::uint16_t frameLength_ = 0;
    Bytes body_;
    Bytes gathered_;  // Cut: the last frame completed from pieces
    std::uint16_t copied_ = 0;
};

// Joins slices until a frame marked 1. The remaining counts before it are not checked. A joined
// message keeps its fixed fields apart from its data, so that whoever takes the data (an answer, a
// push) takes this storage instead of copying it again.
class SliceAssembler {
public:
    enum class Outcome { Incomplete, Message, BadRemaining, TooLarge };

    explicit SliceAssembler(std::size_t maxMessageSize);

    // `body` is a frame body: the remaining byte, then the slice. An empty body is the caller's error.
    Outcome Add(ByteView body);
    // The message after Outcome::Message, valid until the next Add or Clear: its fixed fields (all of
    // it when it is shorter) and the rest. A message of one slice is a view into that slice's body.
    ByteView Head() const { return head_; }
    ByteView Rest() const { return rest_; }
    // The storage Rest views for a joined message, which the caller may take over; null for a
    // message of one slice.
    Bytes* RestStorage() { return delivered_ ? &collected_ : nullptr; }
    Bytes TakeMessage() const;
    void Clear();
    std::size_t CollectedSize() const { return delivered_ ? 0 : headSize_ + collected_.size(); }

private:
    void Join(ByteView slice);

    std::size_t maxMessageSize_;
    std::array<std::uint8_t, kMaxFixedFieldsSize> joinedHead_{};
    std::size_t headSize_ = 0;
    bool started_ = false;    // a slice of a joined message has come
    Bytes collected_;         // a joined message's rest
    bool delivered_ = false;  // the joined message was last returned, no slices are in progress
    ByteView head_;
    ByteView rest_;
};

}  // namespace quarn
