/*
 * Feeds bytes through the receiving stages and checks the edges of each. Receive fills a
 * CircularBuffer, an Extractor cuts its contents at the two-byte lengths into frames, and a
 * SliceAssembler joins frame bodies into messages by their leading remaining byte. Process queues
 * copies in the extractor's Packages, while Cut fills the caller's list with views, which have to
 * be used before the buffer is arranged or written again. Arrange makes room between receives, and
 * without it a full buffer takes nothing more.
 */
#include "net/session/frame_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "net/session/protocol.h"
#include "test_support.h"

namespace quarn {
namespace {

// Copies as much of `bytes` from `at` as fits into the buffer, as a receive would.
std::size_t Receive(CircularBuffer& buffer, const Bytes& bytes, std::size_t at, std::size_t most) {
    // The smallest of the caller's cap, the free space and the bytes left wins, so a full buffer
    // gives 0. `at` must not pass the end of `bytes`: the unsigned subtraction would wrap to a
    // huge count.
    std::size_t n = std::min<std::size_t>({most, buffer.WritableSize(), bytes.size() - at});
    std::memcpy(buffer.WritePointer(), bytes.data() + at, n);
    buffer.MoveByWrite(static_cast<std::uint32_t>(n));
    return n;
}

// A fifth of 4096 is 819.2. After 3400 bytes 696 are free, which is less, so Overload is true;
// after 3200 bytes 896 are free and it is false.
TEST(CircularBufferTest, CompactsOnlyWhenLessThanAFifthIsFree) {
    CircularBuffer a(4096);
    a.MoveByWrite(3400);
    EXPECT_EQ(a.WritableSize(), 696);
    EXPECT_TRUE(a.Overload());

    CircularBuffer b(4096);
    b.MoveByWrite(3200);
    EXPECT_EQ(b.WritableSize(), 896);
    EXPECT_FALSE(b.Overload());

    // One unread byte is left at offset 3399; Arrange moves it to the front, which makes the space
    // before it writable again.
    a.MoveByRead(3399);
    a.Arrange();
    EXPECT_EQ(a.Head, 0);
    EXPECT_EQ(a.Tail, 1);
}

TEST(CircularBufferTest, RefusesToWriteBeyondItsCapacity) {
    auto logger = test::CapturingLogger::Install();
    CircularBuffer buffer(16);
    // A refused write leaves the marks alone, so the read of one byte that follows fails as well.
    EXPECT_FALSE(buffer.MoveByWrite(17));
    EXPECT_EQ(logger->Count("No enough space to write!"), 1);
    EXPECT_FALSE(buffer.MoveByRead(1));
}

TEST(ExtractorTest, AWholeLargeMessageIsCutFromOneReceive) {
    // A 64 KiB message is more than 65,535 bytes on the wire: the marks must not wrap.
    Bytes message(64 * 1024, 0x5A);
    // MakePush adds a pattern byte, giving 65,537 bytes. That is 16 slices of 4,095 and one of 17,
    // so 17 frames with 3 header bytes apiece: 65,588 bytes.
    Bytes wire = EncodeFrames(MakePush(message));
    ASSERT_GT(wire.size(), 65535u);
    CircularBuffer buffer(128 * 1024);
    ASSERT_EQ(Receive(buffer, wire, 0, wire.size()), wire.size());
    EXPECT_EQ(buffer.ReadableSize(), wire.size());
    Extractor extractor;
    SliceAssembler slices(kMaxMessageSize);
    std::vector<ByteView> frames;
    ASSERT_EQ(extractor.Cut(buffer, frames), PackerError::Running);
    EXPECT_EQ(buffer.ReadableSize(), 0u);
    ASSERT_EQ(frames.size(), 17u);
    SliceAssembler::Outcome last = SliceAssembler::Outcome::Incomplete;
    for (ByteView frame : frames) last = slices.Add(frame);
    ASSERT_EQ(last, SliceAssembler::Outcome::Message);
    EXPECT_EQ(slices.TakeMessage(), MakePush(message));
}

TEST(ExtractorTest, ALengthSplitAcrossReceivesLeavesOneByteUnread) {
    Bytes wire = EncodeFrames(MakePush(Bytes{'h', 'i'}));
    CircularBuffer buffer(4096);
    Extractor extractor;
    // The wire is 04 00 01 00 'h' 'i'. Half a length decides nothing, so the byte has to wait in
    // the buffer for its other half.
    Receive(buffer, wire, 0, 1);
    EXPECT_EQ(extractor.Process(buffer), PackerError::Running);
    EXPECT_EQ(buffer.ReadableSize(), 1);
    Receive(buffer, wire, 1, wire.size());
    int frames = 0;
    EXPECT_EQ(extractor.Process(buffer, frames), PackerError::Running);
    EXPECT_EQ(frames, 1);
    ASSERT_EQ(extractor.Packages.size(), 1u);
    EXPECT_EQ(extractor.Packages.front(), (Bytes{1, 0, 'h', 'i'}));
}

TEST(ExtractorTest, LengthLimitIs4096) {
    auto logger = test::CapturingLogger::Install();
    for (std::uint16_t length : {std::uint16_t{4096}, std::uint16_t{4097}}) {
        Bytes wire{static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
        wire.resize(2 + length, 1);
        CircularBuffer buffer(4096);
        Extractor extractor;
        std::size_t at = 0;
        PackerError result = PackerError::Running;
        while (at < wire.size() && result != PackerError::Failed) {
            at += Receive(buffer, wire, at, wire.size());
            result = extractor.Process(buffer);
            // At length 4096 the wire is 4098 bytes, two more than the buffer holds. The first
            // pass fills it to the end; without Arrange the next Receive would copy 0 bytes and
            // the loop would not finish.
            if (buffer.Overload()) buffer.Arrange();
        }
        if (length == 4096) {
            EXPECT_NE(result, PackerError::Failed);
            ASSERT_EQ(extractor.Packages.size(), 1u);
            EXPECT_EQ(extractor.Packages.front().size(), 4096u);
        } else {
            EXPECT_EQ(result, PackerError::Failed);
        }
    }
    EXPECT_EQ(logger->Count("Processing buffer size : 4097 bytes,  bigger than 4096 bytes!"), 1);
}

TEST(ExtractorTest, AZeroLengthFrameYieldsAnEmptyBody) {
    CircularBuffer buffer(4096);
    Extractor extractor;
    Bytes wire{0, 0};
    Receive(buffer, wire, 0, 2);
    extractor.Process(buffer);
    ASSERT_EQ(extractor.Packages.size(), 1u);
    EXPECT_TRUE(extractor.Packages.front().empty());
}

// Process copies every frame out; Cut hands back views. Both must cut any stream the same way.
class ExtractorSplitTest : public ::testing::TestWithParam<bool> {};

TEST_P(ExtractorSplitTest, AnyStreamSplitYieldsTheSameMessages) {
    const bool views = GetParam();
    Bytes wire;
    std::vector<Bytes> messages;
    for (std::size_t size : {1u, 2u, 4095u, 4096u, 10000u, 3u, 64u * 1024u, 5u}) {
        Bytes m(size);
        for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<std::uint8_t>(i + size);
        messages.push_back(m);
        AppendFrames(m, wire);
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        // Odd seeds feed 1 to 7 bytes at a time, even ones up to 100,000. With the buffer sizes
        // below, seeds 1 to 4 cover the four pairings of small and large chunks with a small and a
        // large buffer.
        std::uniform_int_distribution<std::size_t> chunk(1, seed % 2 ? 7 : 100000);
        CircularBuffer buffer(seed % 4 < 2 ? 4096 : 128 * 1024);
        Extractor extractor;
        SliceAssembler slices(kMaxMessageSize);
        std::vector<ByteView> frames;
        std::vector<Bytes> got;
        for (std::size_t at = 0; at < wire.size();) {
            at += Receive(buffer, wire, at, chunk(random));
            if (views) {
                ASSERT_NE(extractor.Cut(buffer, frames), PackerError::Failed);
                // Views are used up before Arrange, which may move the bytes under them. The list
                // is not cleared here, so Cut has to start it afresh or old frames would be joined
                // twice.
                for (ByteView frame : frames)
                    if (slices.Add(frame) == SliceAssembler::Outcome::Message) got.push_back(slices.TakeMessage());
                if (buffer.Overload()) buffer.Arrange();
            } else {
                ASSERT_NE(extractor.Process(buffer), PackerError::Failed);
                if (buffer.Overload()) buffer.Arrange();
                while (!extractor.Packages.empty()) {
                    if (slices.Add(extractor.Packages.front()) == SliceAssembler::Outcome::Message)
                        got.push_back(slices.TakeMessage());
                    extractor.Packages.pop_front();
                }
            }
            // A partly received body leaves the buffer and waits in the extractor; what may stay
            // is the first byte of a length. That is how 4098-byte frames pass through a 4096-byte
            // buffer.
            EXPECT_LE(buffer.ReadableSize(), 1);
        }
        EXPECT_EQ(got, messages) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(CopiesAndViews, ExtractorSplitTest, ::testing::Bool());

TEST(ExtractorTest, CutHandsNothingOnFromAReceiveWithAnOversizedLength) {
    auto logger = test::CapturingLogger::Install();
    Bytes wire = EncodeFrames(MakePush(Bytes{'h', 'i'}));
    wire.insert(wire.end(), {0x01, 0x10, 1});  // 4097
    CircularBuffer buffer(4096);
    Extractor extractor;
    std::vector<ByteView> frames;
    // The good frame and the bad length arrive together. The frame comes first in the stream, yet
    // after a failure the list must be empty.
    Receive(buffer, wire, 0, wire.size());
    EXPECT_EQ(extractor.Cut(buffer, frames), PackerError::Failed);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(logger->Count("Processing buffer size : 4097 bytes,  bigger than 4096 bytes!"), 1);
}

TEST(SliceAssemblerTest, JoinsUntilAFrameMarkedOneWhateverTheCountsBefore) {
    SliceAssembler slices(kMaxMessageSize);
    EXPECT_EQ(slices.Add(Bytes{3, 'a'}), SliceAssembler::Outcome::Incomplete);
    EXPECT_EQ(slices.Add(Bytes{3, 'b'}), SliceAssembler::Outcome::Incomplete);
    EXPECT_EQ(slices.Add(Bytes{1, 'c'}), SliceAssembler::Outcome::Message);
    EXPECT_EQ(slices.TakeMessage(), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(slices.Add(Bytes{1}), SliceAssembler::Outcome::Message);
    EXPECT_TRUE(slices.TakeMessage().empty());
    // A message of one slice is the slice itself, not a copy.
    Bytes single{1, 'd', 'e'};
    EXPECT_EQ(slices.Add(single), SliceAssembler::Outcome::Message);
    // Head points just past the remaining byte inside `single`, so `single` has to outlive the
    // view. Nothing was joined, hence no storage to share.
    EXPECT_EQ(slices.Head().data(), single.data() + 1);
    EXPECT_EQ(slices.Head().size() + slices.Rest().size(), 2u);
    EXPECT_EQ(slices.RestStorage(), nullptr);
}

TEST(SliceAssemblerTest, AJoinedMessageKeepsItsFixedFieldsApartFromItsData) {
    // A response cut by an odd peer: its five fixed bytes straddle three slices.
    const Bytes message = MakeResponse(0x0102, 7, Bytes{'d', 'a', 't', 'a'});
    // Pairs of offset and length over 9 bytes: 02, 02 01, 07 00, then "data". The slices hold
    // bytes 0-1, 2, 3-6 and 7-8, so the third carries the code and the first two data bytes.
    const std::vector<std::pair<std::size_t, std::size_t>> cuts{{0, 2}, {2, 1}, {3, 4}, {7, 2}};
    SliceAssembler slices(kMaxMessageSize);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        Bytes body{static_cast<std::uint8_t>(cuts.size() - i)};
        body.insert(body.end(), message.begin() + static_cast<std::ptrdiff_t>(cuts[i].first),
                    message.begin() + static_cast<std::ptrdiff_t>(cuts[i].first + cuts[i].second));
        EXPECT_EQ(slices.Add(body),
                  i + 1 < cuts.size() ? SliceAssembler::Outcome::Incomplete : SliceAssembler::Outcome::Message);
    }
    EXPECT_EQ(Bytes(slices.Head().begin(), slices.Head().end()), Bytes(message.begin(), message.begin() + 5));
    EXPECT_EQ(Bytes(slices.Rest().begin(), slices.Rest().end()), (Bytes{'d', 'a', 't', 'a'}));
    ASSERT_NE(slices.RestStorage(), nullptr);
    EXPECT_EQ(slices.RestStorage()->data(), slices.Rest().data());
    EXPECT_EQ(slices.TakeMessage(), message);
    // The next message starts afresh, with its own fixed fields.
    EXPECT_EQ(slices.Add(Bytes{2, 0, 'x'}), SliceAssembler::Outcome::Incomplete);
    EXPECT_EQ(slices.Add(Bytes{1, 'y'}), SliceAssembler::Outcome::Message);
    // Pattern 0 is a push, whose fixed part is the pattern byte alone: 1 byte, not the response's
    // 5.
    EXPECT_EQ(slices.Head().size(), 1u);
    EXPECT_EQ(slices.TakeMessage(), (Bytes{0, 'x', 'y'}));
}

TEST(SliceAssemblerTest, RemainingZeroDropsWhatWasCollected) {
    SliceAssembler slices(kMaxMessageSize);
    slices.Add(Bytes{2, 'a'});
    // The last slice carries 1, so 0 is no valid count. The 'a' has to go too, or it would lead
    // the next message.
    EXPECT_EQ(slices.Add(Bytes{0, 'b'}), SliceAssembler::Outcome::BadRemaining);
    EXPECT_EQ(slices.CollectedSize(), 0u);
}

TEST(SliceAssemblerTest, AnEndlessMessageStopsAtTheBound) {
    SliceAssembler slices(kMaxMessageSize);
    Bytes slice(4096, 'x');
    slice[0] = 2;  // never marked last
    std::size_t added = 0;
    SliceAssembler::Outcome outcome = SliceAssembler::Outcome::Incomplete;
    while (outcome == SliceAssembler::Outcome::Incomplete && added < 1000) {
        // Each slice brings 4095 bytes behind its remaining byte: 255 of them reach the bound of
        // 1,044,225 exactly, and the 256th goes over.
        outcome = slices.Add(slice);
        ++added;
    }
    EXPECT_EQ(outcome, SliceAssembler::Outcome::TooLarge);
    EXPECT_EQ(added, kMaxSlicesPerMessage + 1);
    EXPECT_EQ(slices.CollectedSize(), 0u);

    // The largest message the counts can express still passes.
    for (std::size_t i = 0; i + 1 < kMaxSlicesPerMessage; ++i) slices.Add(slice);
    slice[0] = 1;
    EXPECT_EQ(slices.Add(slice), SliceAssembler::Outcome::Message);
    EXPECT_EQ(slices.TakeMessage().size(), kMaxMessageSize);
}

}  // namespace
}  // namespace quarn
