// The file's markers and tables, byte for byte; the tables are checked against libjpeg-turbo's
// standard tables, which come from the same annex of the standard.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "jpeg_libjpeg.h"
#include "jpeg_pictures.h"
#include "platform/talmorex_jpgencoder.h"

using hall::TALMOREX_BitString;
using hall::TALMOREX_JPGEncoder;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The start-of-image marker has no length word, so Parse stores it with an empty payload.
struct Segment {
    std::uint8_t marker;
    Bytes payload;  // after the length word
};

struct Parsed {
    std::vector<Segment> segments;  // SOI first, up to and including SOS
    Bytes entropy;                  // between the SOS header and EOI
    bool endsWithEoi = false;
};

// Splits a JPEG file into header segments and coded data. On malformed input it returns what it
// has read so far, with entropy empty and endsWithEoi false, so the calling test fails on its
// expectations instead of reading out of bounds.
Parsed Parse(const Bytes& f) {
    Parsed p;
    std::size_t i = 0;
    if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return p;
    p.segments.push_back({0xD8, {}});
    i = 2;
    while (i + 4 <= f.size() && f[i] == 0xFF) {
        const std::uint8_t marker = f[i + 1];
        const std::size_t len = (f[i + 2] << 8) | f[i + 3];
        // The length word counts its own two bytes, so a value under 2 is invalid. The second
        // check keeps the payload iterators inside the file.
        if (len < 2 || i + 2 + len > f.size()) return p;
        // The payload starts after two marker bytes and two length bytes: a length word of 132
        // gives 130 payload bytes.
        p.segments.push_back({marker, Bytes(f.begin() + i + 4, f.begin() + i + 2 + len)});
        i += 2 + len;
        // What follows the scan header is coded data without length words, so the segment walk has
        // to end here.
        if (marker == 0xDA) break;
    }
    // The last two bytes are cut off as the end marker whatever they hold, and endsWithEoi tells
    // whether they were FF D9. The size check keeps the end of the range from falling before its
    // start.
    if (f.size() >= i + 2) {
        p.entropy.assign(f.begin() + i, f.end() - 2);
        p.endsWithEoi = f[f.size() - 2] == 0xFF && f[f.size() - 1] == 0xD9;
    }
    return p;
}

// Joins the payloads of all segments with this marker in file order, so that several tables under
// one marker compare equal to the same tables under separate markers.
Bytes Body(const Parsed& p, std::uint8_t marker) {
    Bytes all;
    for (const auto& s : p.segments)
        if (s.marker == marker) all.insert(all.end(), s.payload.begin(), s.payload.end());
    return all;
}

Bytes EncodeWithUs(const std::vector<engine::Color>& px, int w, int h, int quality) {
    TALMOREX_JPGEncoder encoder(px, w, h, quality);
    encoder.doEncoding();
    return encoder.GetBytes();
}

// Writes the code from its highest bit down and keeps leading zeros, since the length is part of a
// Huffman code: value 2 with length 3 gives "010". Length 0 gives an empty string.
std::string Bits(const TALMOREX_BitString& bs) {
    std::string s;
    for (int i = bs.len - 1; i >= 0; --i) s += ((bs.val >> i) & 1) ? '1' : '0';
    return s;
}

}  // namespace

TEST(JpegStream, MarkersComeInOrderWithTheFixedHeaders) {
    // Neither 17 nor 33 is a multiple of 8, so the header has to carry the real size and not the
    // size padded to whole blocks.
    const Parsed p = Parse(EncodeWithUs(jpegtest::PhotoLike(17, 33), 17, 33, 75));
    std::vector<std::uint8_t> markers;
    for (const auto& s : p.segments) markers.push_back(s.marker);
    EXPECT_EQ(markers, (Bytes{0xD8, 0xE0, 0xDB, 0xC0, 0xC4, 0xDA}));
    EXPECT_TRUE(p.endsWithEoi);

    // An assertion rather than an expectation, because the lines below index up to segment 5.
    ASSERT_EQ(p.segments.size(), 6u);
    EXPECT_EQ(p.segments[1].payload,
              (Bytes{0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00}));
    // Two tables, each with one id byte and 64 entries: 2 * 65 = 130.
    EXPECT_EQ(p.segments[2].payload.size(), 130u);  // length word 132
    // precision 8, height 33, width 17, components (1, 11, 0), (2, 11, 1), (3, 11, 1)
    EXPECT_EQ(p.segments[3].payload,
              (Bytes{0x08, 0x00, 0x21, 0x00, 0x11, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));
    // Each table has an id byte, 16 length counts and its symbols, 12 for DC and 162 for AC.
    // Luminance and chrominance together take 2 * (29 + 179) = 416.
    EXPECT_EQ(p.segments[4].payload.size(), 416u);  // length word 418
    // Three components: 1 uses Huffman tables 0 for DC and AC, 2 and 3 use tables 1. The last
    // three bytes select coefficients 0 to 63 in a single full-precision pass.
    EXPECT_EQ(p.segments[5].payload, (Bytes{0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00}));
}

TEST(JpegStream, BigEndianSizesInTheFrameHeader) {
    // Both sizes need two different non-zero bytes, so a swapped byte order would show: 513 is 02
    // 01 and 300 is 01 2C. Height comes before width.
    const Parsed p = Parse(EncodeWithUs(jpegtest::Flat(300, 513), 300, 513, 50));
    ASSERT_GE(p.segments.size(), 4u);
    const Bytes& sof = p.segments[3].payload;
    EXPECT_EQ((Bytes{sof[1], sof[2], sof[3], sof[4]}), (Bytes{0x02, 0x01, 0x01, 0x2C}));
}

TEST(JpegStream, QuantizationAndHuffmanTablesMatchLibjpegsStandardTables) {
    const int w = 16, h = 16;
    const auto px = jpegtest::PhotoLike(w, h);
    const auto rgb = jpegtest::ToRgbTopDown(px, w, h);
    // The list brackets 50, where the scaling formula changes, and passes both ends of the valid
    // range. Only the libjpeg side is clamped here, so our encoder has to do its own clamping to
    // match.
    for (int q : {-5, 0, 1, 10, 25, 49, 50, 51, 75, 90, 99, 100, 150}) {
        SCOPED_TRACE(q);
        const Parsed ours = Parse(EncodeWithUs(px, w, h, q));
        const Parsed theirs = Parse(jpegref::Encode(rgb, w, h, std::clamp(q, 1, 100)));
        // libjpeg writes one marker per table, in the same order (Y then chrominance; DC then AC).
        EXPECT_EQ(Body(ours, 0xDB), Body(theirs, 0xDB));
        EXPECT_EQ(Body(ours, 0xC4), Body(theirs, 0xC4));
    }
}

TEST(JpegStream, ScaleFactorFollowsTheClampedQuality) {
    // Below 50 the factor is 5000 / quality in whole numbers, so 49 gives 102. From 50 up it is
    // 200 - 2 * quality, so 75 gives 50. Qualities outside 1 to 100 give the factor of the nearer
    // end.
    const std::map<int, int> expected = {{-5, 5000}, {0, 5000}, {1, 5000}, {10, 500}, {49, 102},
                                         {50, 100},  {75, 50},  {90, 20},  {100, 0},  {101, 0}};
    for (auto [quality, sf] : expected) {
        EXPECT_EQ(TALMOREX_JPGEncoder::ScaleFactorForQuality(quality), sf) << quality;
        // Reads sf without a call to doEncoding, so the constructor alone has to set it.
        EXPECT_EQ(TALMOREX_JPGEncoder(jpegtest::Flat(1, 1), 1, 1, quality).sf, sf) << quality;
    }
    TALMOREX_JPGEncoder best(jpegtest::Flat(1, 1), 1, 1, 100);
    best.doEncoding();
    // With a factor of 0 the entries have to stop at 1, as a quantizer divides by them. Two
    // entries of 1 sum to 2.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(best.YTable[i] + best.UVTable[i], 2);
    TALMOREX_JPGEncoder worst(jpegtest::Flat(1, 1), 1, 1, -10);
    worst.doEncoding();
    EXPECT_EQ(worst.YTable[0], 255);  // 16 * 5000 clamps
    EXPECT_EQ(worst.UVTable[0], 255);
}

TEST(JpegStream, ZigZagIsTheInverseOfTheDiagonalWalk) {
    // Walk the anti-diagonals alternately, as the standard's figure does.
    std::array<int, 64> natural{};
    int k = 0;
    // An 8 by 8 block has 15 anti-diagonals, and row + col equals s on each. Even ones run upwards
    // and odd ones downwards: s = 1 visits row 0, column 1 and then row 1, column 0, so natural[1]
    // is 1 and natural[2] is 8.
    for (int s = 0; s < 15; ++s) {
        for (int t = 0; t <= s; ++t) {
            const int row = (s % 2 == 0) ? s - t : t;
            const int col = s - row;
            // From s = 8 on, a diagonal sticks out of the block, and those positions are skipped
            // without using up a k.
            if (row < 8 && col < 8) natural[k++] = row * 8 + col;
        }
    }
    ASSERT_EQ(k, 64);
    // natural maps a scan position to a block index and ZigZag maps back: natural[2] is 8, so
    // ZigZag[8] has to be 2.
    for (int z = 0; z < 64; ++z) EXPECT_EQ(TALMOREX_JPGEncoder::ZigZag[natural[z]], z);
}

TEST(JpegStream, CanonicalCodeWordsOfTheStandardTables) {
    TALMOREX_JPGEncoder e(jpegtest::Flat(1, 1), 1, 1, 50);
    e.doEncoding();
    // Canonical codes of one length count upwards, and a longer length continues from the next
    // code shifted left. After "00" comes 01 shifted to "010", five codes later "110", and then
    // 111 shifted to "1110".
    EXPECT_EQ(Bits(e.YDC_HT[0]), "00");
    EXPECT_EQ(Bits(e.YDC_HT[1]), "010");
    EXPECT_EQ(Bits(e.YDC_HT[5]), "110");
    EXPECT_EQ(Bits(e.YDC_HT[6]), "1110");
    EXPECT_EQ(Bits(e.YDC_HT[11]), "111111110");
    EXPECT_EQ(Bits(e.UVDC_HT[0]), "00");
    EXPECT_EQ(Bits(e.UVDC_HT[3]), "110");
    EXPECT_EQ(Bits(e.UVDC_HT[11]), "11111111110");
    // The high half of an AC symbol is the run of zeros and the low half the category of the value
    // that follows. 0x00 ends the block and 0xF0 stands for sixteen zeros.
    EXPECT_EQ(Bits(e.YAC_HT[0x00]), "1010");
    EXPECT_EQ(Bits(e.YAC_HT[0x01]), "00");
    EXPECT_EQ(Bits(e.YAC_HT[0x11]), "1100");
    EXPECT_EQ(Bits(e.YAC_HT[0xF0]), "11111111001");
    EXPECT_EQ(Bits(e.YAC_HT[0xFA]), "1111111111111110");
    EXPECT_EQ(Bits(e.UVAC_HT[0x00]), "00");
    EXPECT_EQ(Bits(e.UVAC_HT[0xF0]), "1111111010");
}

TEST(JpegStream, ValueCategoriesAndAdditionalBits) {
    // Nothing is encoded here, so category and bitcode are checked as the constructor leaves them.
    TALMOREX_JPGEncoder e(jpegtest::Flat(1, 1), 1, 1, 50);
    struct Case {
        int value, category;
        const char* bits;
    };
    // The category n is the number of bits in the magnitude. A negative value is stored as value +
    // 2^n - 1, which makes its first bit 0: -4 has n = 3 and becomes 3, "011".
    const Case cases[] = {{0, 0, ""},
                          {1, 1, "1"},
                          {-1, 1, "0"},
                          {2, 2, "10"},
                          {-2, 2, "01"},
                          {3, 2, "11"},
                          {-3, 2, "00"},
                          {4, 3, "100"},
                          {-7, 3, "000"},
                          {-4, 3, "011"},
                          {1023, 10, "1111111111"},
                          {2047, 11, "11111111111"},
                          {-2048, 12, "011111111111"},
                          {32767, 15, "111111111111111"},
                          {-32767, 15, "000000000000000"}};
    for (const Case& c : cases) {
        // The offset of 32767 moves the values -32767 to 32767 onto indices 0 to 65534, hence the
        // 65535 entries checked below.
        EXPECT_EQ(e.category[32767 + c.value], c.category) << c.value;
        EXPECT_EQ(Bits(e.bitcode[32767 + c.value]), c.bits) << c.value;
    }
    EXPECT_EQ(e.category.size(), 65535u);
}

TEST(JpegStream, SolidGreyGivesZeroDifferencesImmediateEndOfBlockAndTheFill) {
    // Grey 128 makes every coefficient 0: per block Y writes DC "00" + EOB "1010", Cb and Cr "00" + "00".
    const engine::Color grey(128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
    struct Case {
        int w;
        Bytes entropy;
    };
    // Width 8 traced: 00 1010 00 00 00 00 packs to 00101000 000000, and two 1 bits fill the second
    // byte to 0x03. Further blocks repeat the same 14 bits, because the difference to the previous
    // DC value stays 0.
    const Case cases[] = {
        {8, {0x28, 0x03}},                                             // 14 bits, 2 fill bits
        {16, {0x28, 0x00, 0xA0, 0x0F}},                                // 28 bits, 4 fill bits
        {32, {0x28, 0x00, 0xA0, 0x02, 0x80, 0x0A, 0x00, 0xFF, 0x00}},  // 56 bits: a whole fill byte, stuffed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const Parsed p = Parse(EncodeWithUs(jpegtest::Flat(c.w, 8, grey), c.w, 8, 50));
        EXPECT_EQ(p.entropy, c.entropy);
        EXPECT_TRUE(p.endsWithEoi);
    }
}

TEST(JpegStream, EveryFfInTheCodedDataIsStuffed) {
    // Fine noise at the highest quality yields much varied coded data, so that FF bytes do turn
    // up.
    const Parsed p = Parse(EncodeWithUs(jpegtest::PhotoLike(256, 256), 256, 256, 100));
    ASSERT_FALSE(p.entropy.empty());
    int ffs = 0;
    for (std::size_t i = 0; i < p.entropy.size(); ++i) {
        if (p.entropy[i] != 0xFF) continue;
        ++ffs;
        // An FF in last place would have no zero after it, and the next line would read past the
        // end.
        ASSERT_LT(i + 1, p.entropy.size());
        EXPECT_EQ(p.entropy[i + 1], 0x00) << "at " << i;
        ++i;
    }
    // Without this the test would also pass on data that holds no FF at all.
    EXPECT_GT(ffs, 0);
}

TEST(JpegStream, PartialBlocksRepeatTheLastRowAndColumn) {
    // A picture coded with edge repetition equals the whole-block picture that repeats its edges.
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{10, 10}, Case{1, 1}, Case{7, 9}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto px = jpegtest::PhotoLike(c.w, c.h);
        // Rounds up to whole blocks: 1 and 7 become 8, 9 and 10 become 16.
        const int W = (c.w + 7) / 8 * 8, H = (c.h + 7) / 8 * 8;
        // Bottom-first source rows: the JPEG rows past the picture's bottom are source rows
        // below row 0, so the padded picture gains rows at the start of the array.
        std::vector<engine::Color> padded(static_cast<std::size_t>(W) * H);
        for (int jy = 0; jy < H; ++jy) {
            // jy counts from the top. With height 10, jy = 12 is held at 9 and reads source row 0,
            // the picture's bottom row.
            const int srcRow = c.h - 1 - std::min(jy, c.h - 1);
            for (int x = 0; x < W; ++x) padded[(H - 1 - jy) * W + x] = px[srcRow * c.w + std::min(x, c.w - 1)];
        }
        // Only the coded data can be equal, since the frame headers carry different sizes, such as
        // 10 by 10 against 16 by 16.
        EXPECT_EQ(Parse(EncodeWithUs(px, c.w, c.h, 80)).entropy, Parse(EncodeWithUs(padded, W, H, 80)).entropy);
    }
}
