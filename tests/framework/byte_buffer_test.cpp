/*
 * Pins down the byte layout of TALMOREX_ByteBuffer and how it fails. A buffer made without data is
 * a writer and one made from bytes is a reader, and each refuses the other's calls. Fields carry
 * no type tags, so a reader must ask for them in the order they were written. Errors come as
 * ByteBufferError, and the tests also check that a refused read or write leaves the buffer as it
 * was.
 */
#include "framework/byte_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using HallFramework::ByteBufferError;
using HallFramework::Bytes;
using HallFramework::TALMOREX_ByteBuffer;

// A default-constructed buffer is a writer, so each case starts from an empty one.
Bytes Written(const std::function<void(TALMOREX_ByteBuffer&)>& write) {
    TALMOREX_ByteBuffer b;
    write(b);
    return b.ToBytes();
}

TEST(ByteBuffer, FieldEncodingsAtTheirLimits) {
    struct Case {
        const char* name;
        std::function<void(TALMOREX_ByteBuffer&)> write;
        Bytes bytes;
    };
    // Integers and counts are little-endian, but float and double are big-endian. Strings have a
    // two-byte count of UTF-8 bytes, not characters, so e acute counts as 2; blocks have a
    // four-byte count.
    const Case cases[] = {
        {"byte 0", [](auto& b) { b.WriteByte(0); }, {0x00}},
        {"byte 255", [](auto& b) { b.WriteByte(255); }, {0xFF}},
        {"short 1", [](auto& b) { b.WriteShort(1); }, {0x01, 0x00}},
        {"short 65535", [](auto& b) { b.WriteShort(65535); }, {0xFF, 0xFF}},
        {"int -1", [](auto& b) { b.WriteInt(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"int min", [](auto& b) { b.WriteInt(std::numeric_limits<std::int32_t>::min()); }, {0x00, 0x00, 0x00, 0x80}},
        {"int 0x01020304", [](auto& b) { b.WriteInt(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"long max",
         [](auto& b) { b.WriteLong(std::numeric_limits<std::int64_t>::max()); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"long min",
         [](auto& b) { b.WriteLong(std::numeric_limits<std::int64_t>::min()); },
         {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {"float 1.0 big-endian", [](auto& b) { b.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"float -0.0", [](auto& b) { b.WriteFloat(-0.0f); }, {0x80, 0x00, 0x00, 0x00}},
        {"double 1.0 big-endian", [](auto& b) { b.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"empty string", [](auto& b) { b.WriteString(""); }, {0x00, 0x00}},
        {"e acute", [](auto& b) { b.WriteString("\xC3\xA9"); }, {0x02, 0x00, 0xC3, 0xA9}},
        {"empty block", [](auto& b) { b.WriteBytes({}); }, {0x00, 0x00, 0x00, 0x00}},
        {"block of 2",
         [](auto& b) {
             b.WriteBytes({7, 8});
         },
         {0x02, 0x00, 0x00, 0x00, 7, 8}},
        {"script byte string", [](auto& b) { b.WriteBuffer({{9}}); }, {0x01, 0x00, 0x00, 0x00, 9}},
        {"short, int, float",
         [](auto& b) {
             // Fields follow each other without padding: 2 + 4 + 4 = 10 bytes, with both byte
             // orders in one buffer.
             b.WriteShort(1);
             b.WriteInt(2);
             b.WriteFloat(1.0f);
         },
         {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00}},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

TEST(ByteBuffer, ReaderGivesBackEveryFieldInOrder) {
    TALMOREX_ByteBuffer w;
    w.WriteByte(200);
    w.WriteShort(65535);
    w.WriteInt(std::numeric_limits<std::int32_t>::min());
    w.WriteLong(-1234567890123LL);
    w.WriteFloat(std::numeric_limits<float>::infinity());
    w.WriteDouble(-2.5e300);
    w.WriteString("h\xC3\xA9llo");
    w.WriteBytes({1, 2, 3});
    w.WriteBuffer({{4, 5}});
    // NaN is unequal to itself, so the reader's side tests it with isnan instead of EXPECT_EQ.
    w.WriteFloat(std::nanf(""));

    TALMOREX_ByteBuffer r(w.ToBytes());
    EXPECT_EQ(r.ReadByte(), 200);
    EXPECT_EQ(r.ReadShort(), 65535);
    EXPECT_EQ(r.ReadInt(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.ReadLong(), -1234567890123LL);
    EXPECT_EQ(r.ReadFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.ReadDouble(), -2.5e300);
    EXPECT_EQ(r.ReadString(), "h\xC3\xA9llo");
    EXPECT_EQ(r.ReadBytes(), (Bytes{1, 2, 3}));
    EXPECT_EQ(r.ReadBuffer().buffer, (Bytes{4, 5}));
    EXPECT_TRUE(std::isnan(r.ReadFloat()));
    EXPECT_EQ(r.Remaining(), 0u);
    // The writer is still usable after ToBytes.
    w.WriteByte(1);
    // One term per field in writing order, 53 in all. The string takes 2 + 6 bytes because its e
    // acute is two bytes long, the blocks take 4 + 3 and 4 + 2, and the last 1 is the byte added
    // after the first ToBytes.
    EXPECT_EQ(w.ToBytes().size(), 1 + 2 + 4 + 8 + 4 + 8 + 8 + 7 + 6 + 4 + 1u);
}

TEST(ByteBuffer, OverReadFailsClearlyAndReadsNothing) {
    struct Case {
        const char* name;
        Bytes data;
        std::function<void(TALMOREX_ByteBuffer&)> read;
    };
    // Each input is one byte too short for the field, or for the count in front of it. The first
    // case also shows that empty data still makes a reader: the error is about the end of the
    // stream, not about the wrong kind of buffer.
    const Case cases[] = {
        {"byte of nothing", {}, [](auto& r) { r.ReadByte(); }},
        {"short of 1", {1}, [](auto& r) { r.ReadShort(); }},
        {"int of 3", {1, 2, 3}, [](auto& r) { r.ReadInt(); }},
        {"long of 7", {1, 2, 3, 4, 5, 6, 7}, [](auto& r) { r.ReadLong(); }},
        {"float of 3", {1, 2, 3}, [](auto& r) { r.ReadFloat(); }},
        {"double of 7", {1, 2, 3, 4, 5, 6, 7}, [](auto& r) { r.ReadDouble(); }},
        {"string count of 1", {5}, [](auto& r) { r.ReadString(); }},
        {"block count of 3", {5, 0, 0}, [](auto& r) { r.ReadBytes(); }},
    };
    for (const auto& c : cases) {
        TALMOREX_ByteBuffer r(c.data);
        // A plain try block instead of EXPECT_THROW, because the message is checked too.
        try {
            c.read(r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ByteBufferError& e) {
            EXPECT_STREQ(e.what(), "Unable to read beyond the end of the stream.") << c.name;
        }
        // Nothing was consumed: the bytes are still there for a smaller read.
        EXPECT_EQ(r.Remaining(), c.data.size()) << c.name;
    }
}

TEST(ByteBuffer, ShortCountsYieldWhatRemains) {
    // The count says 3 but two bytes follow. Only a cut-off count is an error; a cut-off body
    // gives what is left and uses it up, so the next ReadByte throws.
    TALMOREX_ByteBuffer s(Bytes{0x03, 0x00, 'A', 'B'});
    EXPECT_EQ(s.ReadString(), "AB");
    EXPECT_THROW(s.ReadByte(), ByteBufferError);

    // The count is 16 with two bytes left, and the block is shortened in the same way.
    TALMOREX_ByteBuffer b(Bytes{0x10, 0x00, 0x00, 0x00, 1, 2});
    EXPECT_EQ(b.ReadBytes(), (Bytes{1, 2}));

    TALMOREX_ByteBuffer empty(Bytes{0, 0, 0, 0});
    EXPECT_TRUE(empty.ReadBytes().empty());

    // The count is signed, so these four bytes are -1. That throws, unlike a count that is merely
    // too large.
    TALMOREX_ByteBuffer negative(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1});
    EXPECT_THROW(negative.ReadBytes(), ByteBufferError);

    // Invalid UTF-8 in a string field becomes U+FFFD, as the platform's decoder does.
    TALMOREX_ByteBuffer bad(Bytes{0x01, 0x00, 0xFF});
    // One byte in the buffer becomes three in the result, so a decoded string can be longer than
    // its count.
    EXPECT_EQ(bad.ReadString(), "\xEF\xBF\xBD");
}

TEST(ByteBuffer, WrongKindAndClosedBuffersRefuse) {
    TALMOREX_ByteBuffer reader(Bytes{1, 2, 3, 4});
    EXPECT_THROW(reader.WriteByte(1), ByteBufferError);
    EXPECT_THROW(reader.WriteString("x"), ByteBufferError);
    // Even an empty block is refused, as it would still write a four-byte count.
    EXPECT_THROW(reader.WriteBytes({}), ByteBufferError);
    EXPECT_THROW(reader.ToBytes(), ByteBufferError);
    EXPECT_THROW(reader.Flush(), ByteBufferError);

    TALMOREX_ByteBuffer writer(std::nullopt);  // no data: a writer
    EXPECT_FALSE(writer.IsReader());
    EXPECT_THROW(writer.ReadByte(), ByteBufferError);
    writer.WriteInt(3);
    writer.Flush();
    writer.Close();
    // Reading from this writer now reports the closed buffer, not the wrong kind, so the closed
    // state is checked first. The element type is spelled out because each lambda has a type of
    // its own.
    for (auto op :
         std::initializer_list<std::function<void()>>{[&] { writer.WriteByte(1); }, [&] { writer.ReadByte(); },
                                                      [&] { writer.ToBytes(); }, [&] { writer.Flush(); }}) {
        try {
            op();
            ADD_FAILURE() << "closed buffer used";
        } catch (const ByteBufferError& e) {
            EXPECT_STREQ(e.what(), "The byte buffer is closed.");
        }
    }
}

TEST(ByteBuffer, StringLongerThanItsCountIsRefused) {
    TALMOREX_ByteBuffer w;
    // 65535 is the largest value the two-byte count can hold; 65536 would wrap to 0 and leave a
    // reader taking the text for further fields.
    EXPECT_NO_THROW(w.WriteString(std::string(65535, 'a')));
    EXPECT_THROW(w.WriteString(std::string(65536, 'a')), ByteBufferError);
    // The refused field left nothing behind.
    EXPECT_EQ(w.ToBytes().size(), 2 + 65535u);
}

}  // namespace
