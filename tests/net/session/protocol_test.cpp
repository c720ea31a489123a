/*
 * Pins the wire format from both ends. A message starts with a pattern byte and its fixed fields;
 * EncodeFrames cuts it into slices, each behind a two-byte length and a byte that counts the
 * slices left, itself included. GatherFrames must describe the same bytes as a list of pieces
 * without joining them, and ParseMessage reads the fields of a message back as views into it.
 */
#include "net/session/protocol.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

Bytes Filled(std::size_t n) {
    // The values repeat after 256 bytes, and 4095 is no multiple of 256, so neighbouring full
    // slices differ and a swap of the two would show.
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

struct Header {
    std::uint16_t length;
    std::uint8_t remaining;
    bool operator==(const Header&) const = default;
};

// Walks the frames and checks that their slices rejoin into `message`.
std::vector<Header> Headers(const Bytes& wire, const Bytes& message) {
    std::vector<Header> headers;
    Bytes joined;
    std::size_t at = 0;
    while (at < wire.size()) {
        // The length is low byte first and counts the remaining byte but not itself. For 02 00 01
        // 00 it is 2: one message byte at offset 3, and the next frame starts at 4.
        Header h{static_cast<std::uint16_t>(wire[at] | (wire[at + 1] << 8)), wire[at + 2]};
        headers.push_back(h);
        joined.insert(joined.end(), wire.begin() + at + 3, wire.begin() + at + 2 + h.length);
        at += 2 + h.length;
    }
    EXPECT_EQ(at, wire.size());
    EXPECT_EQ(joined, message);
    return headers;
}

TEST(ProtocolTest, ExampleMessagesEncodeToTheirExactBytes) {
    struct Case {
        const char* name;
        Bytes message;
        Bytes wire;
    };
    const Case cases[] = {
        {"empty push", MakePush({}), {0x02, 0x00, 0x01, 0x00}},
        {"push hi", MakePush(Bytes{'h', 'i'}), {0x04, 0x00, 0x01, 0x00, 0x68, 0x69}},
        {"request 1", MakeRequest(1, Bytes{0x0A, 0x0B}), {0x06, 0x00, 0x01, 0x01, 0x01, 0x00, 0x0A, 0x0B}},
        {"response ok",
         MakeResponse(1, 0, Bytes{'o', 'k'}),
         {0x08, 0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0x6F, 0x6B}},
        {"response 300", MakeResponse(1, 300, {}), {0x06, 0x00, 0x01, 0x02, 0x01, 0x00, 0x2C, 0x01}},
        {"ping 1", MakePing(1), {0x03, 0x00, 0x01, 0x03, 0x01}},
        {"pong 1", MakePong(1), {0x03, 0x00, 0x01, 0x04, 0x01}},
        {"sub abc", MakeSub("abc"), {0x05, 0x00, 0x01, 0x05, 0x61, 0x62, 0x63}},
        {"unsub x", MakeUnsub("x"), {0x03, 0x00, 0x01, 0x06, 0x78}},
        {"pub x+data", MakePub("x", Bytes{0x01}), {0x04, 0x00, 0x01, 0x07, 0x78, 0x01}},
    };
    // In "request 1" the length 6 covers the remaining byte, the pattern, a two-byte serial and
    // two data bytes. In "response 300" the code ends the message as 2C 01, which is 0x012C.
    for (const auto& c : cases) EXPECT_EQ(EncodeFrames(c.message), c.wire) << c.name;
}

TEST(ProtocolTest, MessagesAreCutIntoSlicesOfAtMost4095Bytes) {
    struct Case {
        std::size_t size;
        std::vector<Header> headers;
    };
    // A full slice has length 0x1000: 4095 bytes and the remaining byte. For 10000 bytes two full
    // slices take 8190 and leave 1810, so the last length is 1811, or 0x0713.
    const Case cases[] = {
        {1, {{2, 1}}},
        {4095, {{0x1000, 1}}},
        {4096, {{0x1000, 2}, {2, 1}}},
        {8190, {{0x1000, 2}, {0x1000, 1}}},
        {8191, {{0x1000, 3}, {0x1000, 2}, {2, 1}}},
        {10000, {{0x1000, 3}, {0x1000, 2}, {0x0713, 1}}},
        {kMaxMessageSize, std::vector<Header>(1, {0x1000, 255})},  // only the first is checked below
    };
    for (const auto& c : cases) {
        Bytes message = Filled(c.size);
        Bytes wire = EncodeFrames(message);
        EXPECT_EQ(wire.size(), EncodedSize(c.size));
        auto headers = Headers(wire, message);
        if (c.size == kMaxMessageSize) {
            EXPECT_EQ(headers.size(), 255u);
            EXPECT_EQ(headers.front(), (Header{0x1000, 255}));
            EXPECT_EQ(headers.back(), (Header{0x1000, 1}));
        } else {
            EXPECT_EQ(headers, c.headers) << c.size;
        }
    }
}

TEST(ProtocolTest, AMessageInTwoPiecesHasTheFramesOfTheJoinedMessage) {
    // Heads of every writer's length; bodies that end before, at and across slice boundaries.
    const Bytes whole = Filled(3 * kMaxSliceSize + 7);
    for (std::size_t head : {0, 1, 2, 3, 5}) {
        for (std::size_t body : {std::size_t{0}, std::size_t{1}, kMaxSliceSize - head, kMaxSliceSize - head + 1,
                                 2 * kMaxSliceSize, whole.size() - head}) {
            // An empty message has no slice to carry the final count of 1, and EncodeFrames
            // refuses it.
            if (head + body == 0) continue;
            ByteView h(whole.data(), head), b(whole.data() + head, body);
            const Bytes wire = EncodeFrames(ByteView(whole.data(), head + body));
            EXPECT_EQ(EncodeFrames(h, b), wire) << head << "+" << body;

            FrameHeaders headers;
            std::vector<ByteView> pieces;
            // The pieces point into `headers` as well as into the message, so both must stay alive
            // and unchanged while the pieces are read.
            GatherFrames(h, b, headers, pieces);
            Bytes gathered;
            for (ByteView piece : pieces) {
                EXPECT_FALSE(piece.empty());
                gathered.insert(gathered.end(), piece.begin(), piece.end());
            }
            EXPECT_EQ(gathered, wire) << head << "+" << body;
        }
    }
    FrameHeaders headers;
    std::vector<ByteView> pieces;
    // Any number of parts, empty ones among them, cut anywhere.
    const ByteView all(whole);
    // The first slice ends at byte 4095, inside the 4100-byte part, so that part has to be split
    // in two around the second header.
    const ByteView parts[] = {all.first(2), {}, all.subspan(2, 4100), all.subspan(4102, 1), {}, all.subspan(4103)};
    GatherFrames(parts, headers, pieces);
    Bytes gathered;
    for (ByteView piece : pieces) gathered.insert(gathered.end(), piece.begin(), piece.end());
    EXPECT_EQ(gathered, EncodeFrames(whole));
    EXPECT_THROW(GatherFrames({}, {}, headers, pieces), std::length_error);
    const Bytes largest = Filled(kMaxMessageSize);
    GatherFrames(ByteView(largest).first(3), ByteView(largest).subspan(3), headers, pieces);
    // 255 headers and 255 slices make 510 pieces. The 3-byte head ends inside the first slice,
    // which splits that slice in two: 511.
    EXPECT_EQ(pieces.size(), 2 * kMaxSlicesPerMessage + 1);  // the first slice starts in the head
}

TEST(ProtocolTest, MessagesTheCountCannotExpressAreRefused) {
    // 256 slices would need a remaining byte of 256: the count would wrap and cut the message wrongly.
    EXPECT_THROW(EncodeFrames(Filled(kMaxMessageSize + 1)), std::length_error);
    EXPECT_THROW(EncodeFrames({}), std::length_error);
}

// The count follows neither bytes nor characters: two or three UTF-8 bytes can make one unit and
// one mark, while a four-byte character is a surrogate pair and makes two.
TEST(ProtocolTest, SubjectsAreAsciiWithOneQuestionMarkPerUtf16Unit) {
    EXPECT_EQ(ToAscii("room.1"), "room.1");
    EXPECT_EQ(ToAscii("caf\xC3\xA9"), "caf?");
    EXPECT_EQ(ToAscii("\xE4\xB8\xAD!"), "?!");
    EXPECT_EQ(ToAscii("\xF0\x9F\x98\x80"), "??");
    EXPECT_EQ(MakeSub("\xC3\xA9"), (Bytes{5, '?'}));
}

TEST(ProtocolTest, ParseChecksEachPatternsMinimumLength) {
    struct Case {
        Bytes message;
        bool ok;
    };
    // The shortest accepted messages are 1 byte for a push, 3 for a request, 5 for a response and
    // 2 for a ping or pong. A pattern the table knows nothing of, 200, passes with its one byte.
    const Case cases[] = {
        {{}, false},       {{0}, true},           {{1, 1}, false},
        {{1, 1, 0}, true}, {{2, 1, 0, 0}, false}, {{2, 1, 0, 0x2C, 0x01}, true},
        {{3}, false},      {{3, 7}, true},        {{4}, false},
        {{4, 9}, true},    {{5}, true},           {{200}, true},
    };
    for (const auto& c : cases) {
        if (c.ok) {
            EXPECT_NO_THROW(ParseMessage(c.message)) << c.message.size();
        } else {
            EXPECT_THROW(ParseMessage(c.message), MessageError) << c.message.size();
        }
    }
}

TEST(ProtocolTest, ParseReadsFieldsAndDataToTheEnd) {
    // Kept in a variable because view.data points into it. The serial FF FF must read as 65535,
    // not -1, and 2C 01 as 300.
    Bytes response{2, 0xFF, 0xFF, 0x2C, 0x01, 'o', 'k'};
    MessageView view = ParseMessage(response);
    EXPECT_EQ(view.pattern, 2);
    EXPECT_EQ(view.serial, 65535);
    EXPECT_EQ(view.err, 300);
    EXPECT_EQ(Bytes(view.data.begin(), view.data.end()), (Bytes{'o', 'k'}));

    Bytes bare{2, 1, 0, 0, 0};
    EXPECT_TRUE(ParseMessage(bare).data.empty());

    Bytes request{1, 0x00, 0x00, 9};
    view = ParseMessage(request);
    EXPECT_EQ(view.serial, 0);
    EXPECT_EQ(view.data.size(), 1u);
}

}  // namespace
}  // namespace quarn
