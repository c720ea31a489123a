/*
 * Turns float RGBA pixels into a complete baseline JPEG held in memory. doEncoding builds the
 * Huffman and quantization tables, writes the header segments, then walks the picture in 8 x 8
 * blocks: loadBlock fills YDU, UDU and VDU, and processDU transforms, quantizes and codes each of
 * them. Header bytes go straight to byteout, while coded bits pass through bitBuffer_ and
 * bitCount_, which carry the unfinished byte from one block to the next. The tables must exist
 * before the headers and the first block, and GetBytes gives the file only after doEncoding has
 * finished.
 */
#include "platform/talmorex_jpgencoder.h"

#include <algorithm>
#include <bit>

#include "engine/core/debug.h"
#include "platform/jpeg_block_kernels.h"

namespace hall {
namespace {

using jpeg_kernels::Block;

// ITU-T T.81 Annex K, tables K.1 (luminance) and K.2 (chrominance), natural order.
constexpr std::array<int, 64> kLuminanceQuant = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                                 14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                                 18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                                 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChrominanceQuant = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                                   24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// AAN scale factors: 1 and sqrt(2) * cos(k * pi / 16) for k = 1..7.
constexpr std::array<float, 8> kAanScale = {1.0f, 1.387039845f, 1.306562965f, 1.175875602f,
                                            1.0f, 0.785694958f, 0.541196100f, 0.275899379f};

// Shifts a signed value to a table index: -32767 lands on 0, 0 on 32767 and 32767 on 65534, the
// last of the 65535 slots.
constexpr int kValueOffset = 32767;
constexpr int kValueCount = 65535;

// A block's worst case: 64 code words of at most 31 bits and 3 runs of 16 zeros, every byte
// stuffed, plus the bits pending from the block before.
constexpr std::size_t kBlockBytesBound = 1024;

// Most significant bit first; FF bytes are followed by a stuffed 00. `acc` holds the pending bits
// in its low `count` bits (fewer than 32 between calls).
struct BlockBitWriter {
    // Bits above the low `count` are leftovers already written out. They are never cleared,
    // because the casts to 32 or 8 bits cut them off.
    std::uint64_t acc;
    int count;
    std::uint8_t* out;

    // The stuffed 00 tells a decoder that the FF is data and not the start of a marker.
    void Emit(std::uint8_t byte) {
        *out++ = byte;
        if (byte == 0xFF) *out++ = 0;
    }
    // len <= 31, so the word never holds more than 62 bits.
    void Put(std::uint32_t val, int len) {
        acc = (acc << len) | val;
        count += len;
        // Below 32 bits nothing is written, so a following Put always has room for its 31 bits.
        if (count < 32) return;
        count -= 32;
        const auto word = static_cast<std::uint32_t>(acc >> count);
        // Any FF byte in the word? (a zero byte in its complement)
        const std::uint32_t inv = ~word;
        // Example: word 12FF3456 has the complement ED00CBA9, the test yields 00800000, and the
        // slow path stuffs the FF. A word without FF yields 0 and is stored as four plain bytes.
        if (((inv - 0x01010101u) & ~inv & 0x80808080u) == 0) {
            out[0] = static_cast<std::uint8_t>(word >> 24);
            out[1] = static_cast<std::uint8_t>(word >> 16);
            out[2] = static_cast<std::uint8_t>(word >> 8);
            out[3] = static_cast<std::uint8_t>(word);
            out += 4;
        } else {
            Emit(static_cast<std::uint8_t>(word >> 24));
            Emit(static_cast<std::uint8_t>(word >> 16));
            Emit(static_cast<std::uint8_t>(word >> 8));
            Emit(static_cast<std::uint8_t>(word));
        }
    }
    // A code word and its additional bits as one write (at most 16 + 15 bits).
    void PutCoded(const TALMOREX_BitString& code, const TALMOREX_BitString& extra) {
        // extra.val must fit in extra.len bits, or it would spill into the code word.
        Put((code.val << extra.len) | extra.val, code.len + extra.len);
    }
    // Leaves at most 7 bits pending, the state the encoder keeps between blocks.
    void FlushWholeBytes() {
        while (count >= 8) {
            count -= 8;
            Emit(static_cast<std::uint8_t>(acc >> count));
        }
    }
};

// Both vectors are indexed by value + kValueOffset. Value 0 keeps category 0 and an empty code
// word.
struct ValueCodes {
    std::vector<std::uint8_t> category;
    std::vector<TALMOREX_BitString> bitcode;
};

// Built on the first call and kept until the program ends, which lets every encoder hold plain
// references to it. C++ makes the initialisation of a function-local static happen once, even with
// several threads.
const ValueCodes& SharedValueCodes() {
    static const ValueCodes codes = [] {
        ValueCodes c;
        c.category.assign(kValueCount, 0);
        c.bitcode.assign(kValueCount, TALMOREX_BitString{});
        int low = 1, high = 2;
        // Category cat covers the magnitudes low to high - 1, for example 4 to 7 for category 3.
        for (int cat = 1; cat <= 15; ++cat) {
            for (int v = low; v < high; ++v) {
                c.category[kValueOffset + v] = static_cast<std::uint8_t>(cat);
                c.bitcode[kValueOffset + v] = {cat, static_cast<std::uint32_t>(v)};
            }
            // Negative values are stored as high - 1 + v, which makes their top bit 0. In category
            // 3, 5 becomes 101, while -5 becomes 8 - 1 - 5 = 2, written 010.
            for (int v = -(high - 1); v <= -low; ++v) {
                c.category[kValueOffset + v] = static_cast<std::uint8_t>(cat);
                c.bitcode[kValueOffset + v] = {cat, static_cast<std::uint32_t>(high - 1 + v)};
            }
            low <<= 1;
            high <<= 1;
        }
        return c;
    }();
    return codes;
}

// Assigns canonical codes: consecutive numbers within one length, then a shift for the next
// length. With the luminance DC counts, value 0 gets 00, values 1 to 5 get 010 to 110, and value 6
// gets 1110. Values that are not listed keep length 0. `values` must hold as many entries as the
// counts add up to.
TALMOREX_JPGEncoder::HuffmanTable ComputeHuffmanTbl(const std::array<std::uint8_t, 17>& nrcodes,
                                                    const std::uint8_t* values) {
    TALMOREX_JPGEncoder::HuffmanTable table{};
    std::uint32_t code = 0;
    int pos = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int j = 0; j < nrcodes[length]; ++j) {
            table[values[pos++]] = {length, code};
            ++code;
        }
        code <<= 1;
    }
    return table;
}

}  // namespace

const std::array<int, 64> TALMOREX_JPGEncoder::ZigZag = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42, 3,  8,  12, 17, 25, 30,
    41, 43, 9,  11, 18, 24, 31, 40, 44, 53, 10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38,
    46, 51, 55, 60, 21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};

// T.81 Annex K.3 to K.6. The count arrays carry an unused slot 0 so that index = code length.
const std::array<std::uint8_t, 17> TALMOREX_JPGEncoder::std_dc_luminance_nrcodes = {0, 0, 1, 5, 1, 1, 1, 1, 1,
                                                                                    1, 0, 0, 0, 0, 0, 0, 0};
const std::array<std::uint8_t, 12> TALMOREX_JPGEncoder::std_dc_luminance_values = {0, 1, 2, 3, 4,  5,
                                                                                   6, 7, 8, 9, 10, 11};
// The counts add up to 162, the size of the value array. Counts and value order define the codes,
// and writeDHT stores these same arrays, so a decoder rebuilds the codes that ComputeHuffmanTbl
// made.
const std::array<std::uint8_t, 17> TALMOREX_JPGEncoder::std_ac_luminance_nrcodes = {0, 0, 2, 1, 3, 3, 2, 4,   3,
                                                                                    5, 5, 4, 4, 0, 0, 1, 0x7d};
const std::array<std::uint8_t, 162> TALMOREX_JPGEncoder::std_ac_luminance_values = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
const std::array<std::uint8_t, 17> TALMOREX_JPGEncoder::std_dc_chrominance_nrcodes = {0, 0, 3, 1, 1, 1, 1, 1, 1,
                                                                                      1, 1, 1, 0, 0, 0, 0, 0};
const std::array<std::uint8_t, 12> TALMOREX_JPGEncoder::std_dc_chrominance_values = {0, 1, 2, 3, 4,  5,
                                                                                     6, 7, 8, 9, 10, 11};
const std::array<std::uint8_t, 17> TALMOREX_JPGEncoder::std_ac_chrominance_nrcodes = {0, 0, 2, 1, 2, 4, 4, 3,   4,
                                                                                      7, 5, 4, 4, 0, 1, 2, 0x77};
const std::array<std::uint8_t, 162> TALMOREX_JPGEncoder::std_ac_chrominance_values = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// The picture is moved in without any check of its size; doEncoding does that.
TALMOREX_JPGEncoder::TALMOREX_JPGEncoder(std::vector<engine::Color> pixels, int width, int height, int quality)
    : category(SharedValueCodes().category),
      bitcode(SharedValueCodes().bitcode),
      image(TALMOREX_BitmapData(std::move(pixels), width, height)),
      sf(ScaleFactorForQuality(quality)) {}

// Maps quality to a percentage applied to the base tables: 1 gives 5000, 50 gives 100, 75 gives 50
// and 100 gives 0. Raising 0 and negative input to 1 also avoids a division by zero.
int TALMOREX_JPGEncoder::ScaleFactorForQuality(int quality) {
    if (quality <= 0) quality = 1;
    if (quality > 100) quality = 100;
    return quality < 50 ? 5000 / quality : 200 - quality * 2;
}

void TALMOREX_JPGEncoder::initQuantTables(int scale) {
    for (int i = 0; i < 64; ++i) {
        // Adding 50 rounds to nearest. At scale 50 the entry 16 becomes 850 / 100 = 8. The lower
        // clamp matters at scale 0, where a zero step would break the division below; the upper
        // one keeps each step within the single byte writeDQT gives it.
        YTable[ZigZag[i]] = std::clamp((kLuminanceQuant[i] * scale + 50) / 100, 1, 255);
        UVTable[ZigZag[i]] = std::clamp((kChrominanceQuant[i] * scale + 50) / 100, 1, 255);
    }
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int i = row * 8 + col;
            // The AAN transform leaves each coefficient scaled by its row and column factors and
            // by 8. Folding that scale into the quantization step leaves one multiplication per
            // coefficient. For i = 0 and a step of 8 the factor is 1 / 64. YTable is in zig-zag
            // order, hence the lookup through ZigZag.
            fdtbl_Y[i] = 1.0f / (YTable[ZigZag[i]] * kAanScale[row] * kAanScale[col] * 8.0f);
            fdtbl_UV[i] = 1.0f / (UVTable[ZigZag[i]] * kAanScale[row] * kAanScale[col] * 8.0f);
        }
    }
}

void TALMOREX_JPGEncoder::initHuffmanTbl() {
    YDC_HT = ComputeHuffmanTbl(std_dc_luminance_nrcodes, std_dc_luminance_values.data());
    UVDC_HT = ComputeHuffmanTbl(std_dc_chrominance_nrcodes, std_dc_chrominance_values.data());
    YAC_HT = ComputeHuffmanTbl(std_ac_luminance_nrcodes, std_ac_luminance_values.data());
    UVAC_HT = ComputeHuffmanTbl(std_ac_chrominance_nrcodes, std_ac_chrominance_values.data());
}

// JPEG stores 16-bit numbers high byte first. Higher bits of value are dropped.
void TALMOREX_JPGEncoder::writeWord(int value) {
    writeByte(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    writeByte(static_cast<std::uint8_t>(value & 0xFF));
}

void TALMOREX_JPGEncoder::writeAPP0() {
    writeWord(0xFFE0);
    // Segment lengths count their own two bytes but not the marker: 2 + 5 + 2 + 1 + 4 + 2 = 16.
    writeWord(16);
    for (std::uint8_t c : {0x4A, 0x46, 0x49, 0x46, 0x00}) writeByte(c);  // "JFIF\0"
    writeByte(1);                                                        // version 1.1
    writeByte(1);
    writeByte(0);  // no units: aspect ratio only
    writeWord(1);
    writeWord(1);
    writeByte(0);  // no thumbnail
    writeByte(0);
}

void TALMOREX_JPGEncoder::writeDQT() {
    writeWord(0xFFDB);
    // 2 + 2 * (1 + 64): each table is an id byte and 64 one-byte steps, already in the zig-zag
    // order the format wants.
    writeWord(132);
    writeByte(0);
    for (int v : YTable) writeByte(static_cast<std::uint8_t>(v));
    writeByte(1);
    for (int v : UVTable) writeByte(static_cast<std::uint8_t>(v));
}

void TALMOREX_JPGEncoder::writeSOF0(int width, int height) {
    writeWord(0xFFC0);
    // 2 + 1 + 2 + 2 + 1 + 3 * 3. Height comes before width, and each has 16 bits, which is why
    // IsEncodable stops at 65535.
    writeWord(17);
    writeByte(8);
    writeWord(height);
    writeWord(width);
    writeByte(3);
    for (std::uint8_t id = 1; id <= 3; ++id) {
        writeByte(id);
        writeByte(0x11);  // no subsampling
        // Component 1 uses quantization table 0 and the other two use table 1, matching fdtbl_Y
        // and fdtbl_UV in doEncoding.
        writeByte(id == 1 ? 0 : 1);
    }
}

void TALMOREX_JPGEncoder::writeDHT() {
    writeWord(0xFFC4);
    // 2 + 4 * (1 + 16) + 2 * 12 + 2 * 162. In the id byte the high half is 0 for DC and 1 for AC,
    // and the low half is the table number.
    writeWord(418);
    auto table = [this](std::uint8_t classAndId, const std::array<std::uint8_t, 17>& counts, const auto& values) {
        writeByte(classAndId);
        for (int i = 1; i <= 16; ++i) writeByte(counts[i]);
        for (std::uint8_t v : values) writeByte(v);
    };
    table(0x00, std_dc_luminance_nrcodes, std_dc_luminance_values);
    table(0x10, std_ac_luminance_nrcodes, std_ac_luminance_values);
    table(0x01, std_dc_chrominance_nrcodes, std_dc_chrominance_values);
    table(0x11, std_ac_chrominance_nrcodes, std_ac_chrominance_values);
}

void TALMOREX_JPGEncoder::writeSOS() {
    writeWord(0xFFDA);
    // 2 + 1 + 3 * 2 + 3. The table numbers must agree with the Huffman tables doEncoding passes
    // for each component: 0x00 picks DC 0 and AC 0, 0x11 picks DC 1 and AC 1.
    writeWord(12);
    writeByte(3);
    writeByte(1);
    writeByte(0x00);
    writeByte(2);
    writeByte(0x11);
    writeByte(3);
    writeByte(0x11);
    writeByte(0);     // spectral selection start
    writeByte(0x3F);  // spectral selection end
    writeByte(0);     // successive approximation
}

void TALMOREX_JPGEncoder::loadBlock(const TALMOREX_BitmapData& img, int xpos, int ypos) {
    // JPEG rows run top down and the source's first row is the bottom; coordinates past the last
    // row or column repeat the edge.
    const int lastCol = img.width - 1;
    const int lastRow = img.height - 1;
    const engine::Color* rows[8];
    int cols[8];
    for (int k = 0; k < 8; ++k) {
        const int jpegRow = std::min(ypos + k, lastRow);
        // In a picture 10 rows high, the block at ypos 8 takes source rows 1 and 0, then row 0 six
        // more times. The cast keeps the offset from overflowing int.
        rows[k] = img.pixels.data() + static_cast<std::size_t>(lastRow - jpegRow) * img.width;
        cols[k] = std::min(xpos + k, lastCol);
    }
    jpeg_kernels::ConvertBlock(rows, cols, YDU, UDU, VDU);
}

// Codes one block and returns its quantized DC, which the caller must pass back for the next block
// of the same component, since only the difference is stored.
int TALMOREX_JPGEncoder::processDU(Block& CDU, const Block& fdtbl, int DC, const HuffmanTable& HTDC,
                                   const HuffmanTable& HTAC) {
    const TALMOREX_BitString& EOB = HTAC[0x00];
    const TALMOREX_BitString& M16zeroes = HTAC[0xF0];

    int natural[64];
    // The non-zero positions in zig-zag order, so that the AC walk visits only them.
    std::uint64_t nonZero = jpeg_kernels::ZigZagMask(jpeg_kernels::ForwardDctQuantize(CDU, fdtbl, natural));
    nonZero &= ~std::uint64_t{1};  // the DC position is coded apart

    // Clamped samples keep |diff| within 2040; the clamp only guards the table index.
    const int diff = std::clamp(natural[0] - DC, -kValueOffset, kValueOffset);
    DC = natural[0];

    // The block's bits gather in a local word and go out 32 at a time into a local buffer (a
    // block's worst case, every byte stuffed, fits), then into the file in one append.
    std::uint8_t local[kBlockBytesBound];
    // Continues with the bits left over from the previous block; the final state is copied back
    // below, because blocks are not aligned to bytes.
    BlockBitWriter bits{bitBuffer_, bitCount_, local};
    // A zero difference is category 0, which has a code word but no additional bits.
    if (diff == 0) {
        bits.Put(HTDC[0].val, HTDC[0].len);
    } else {
        bits.PutCoded(HTDC[category[kValueOffset + diff]], bitcode[kValueOffset + diff]);
    }

    int last = 0;
    while (nonZero != 0) {
        const int pos = std::countr_zero(nonZero);
        // Clears the lowest set bit, so the loop visits the positions in rising order.
        nonZero &= nonZero - 1;
        int zeros = pos - last - 1;
        // A code can express at most 15 zeros before a value. With the last non-zero at 0 and the
        // next at 20 there are 19 zeros: one M16zeroes, then a run of 3.
        for (; zeros >= 16; zeros -= 16) bits.Put(M16zeroes.val, M16zeroes.len);
        const int v = natural[jpeg_kernels::kNaturalOfZigZag[pos]];
        // The index holds the run in the high four bits and the category in the low four. A run of
        // 3 before the value -5 uses HTAC[0x33], followed by the bits 010.
        bits.PutCoded(HTAC[zeros * 16 + category[kValueOffset + v]], bitcode[kValueOffset + v]);
        last = pos;
    }
    // EOB stands for the remaining zeros. A block whose last position is non-zero has none left
    // and must not carry it; a block without AC values has last = 0 and gets it.
    if (last != 63) bits.Put(EOB.val, EOB.len);
    bits.FlushWholeBytes();
    bitBuffer_ = bits.acc;
    bitCount_ = bits.count;
    byteout.writeBytes(local, static_cast<std::size_t>(bits.out - local));
    return DC;
}

void TALMOREX_JPGEncoder::doEncoding() {
    if (!image) return;  // already encoded: the source is gone, the file stays
    isDone = false;
    if (!image->IsEncodable()) {
        // Dropping the source makes the failure final: later calls return at the first test, and
        // GetBytes keeps reporting an unfinished file.
        image.reset();
        return;
    }
    initHuffmanTbl();
    initQuantTables(sf);

    const TALMOREX_BitmapData& img = *image;
    byteout = TALMOREX_ByteArray();
    // Only a size hint to save reallocations. The headers take 607 bytes, and the picture is
    // estimated at half a byte per pixel.
    byteout.reserve(1024 + static_cast<std::size_t>(img.width) * img.height / 2);
    bitBuffer_ = 0;
    bitCount_ = 0;

    writeWord(0xFFD8);  // SOI
    writeAPP0();
    writeDQT();
    writeSOF0(img.width, img.height);
    writeDHT();
    writeSOS();

    // Each component has its own DC prediction, starting from 0 as a decoder assumes.
    int DCY = 0, DCU = 0, DCV = 0;
    // Steps past a size that is no multiple of 8 still yield whole blocks: 10 x 10 pixels take
    // four positions, padded by loadBlock.
    for (int ypos = 0; ypos < img.height; ypos += 8) {
        for (int xpos = 0; xpos < img.width; xpos += 8) {
            loadBlock(img, xpos, ypos);
            // The order Y, U, V must match the component order announced in writeSOF0 and
            // writeSOS.
            DCY = processDU(YDU, fdtbl_Y, DCY, YDC_HT, YAC_HT);
            DCU = processDU(UDU, fdtbl_UV, DCU, UVDC_HT, UVAC_HT);
            DCV = processDU(VDU, fdtbl_UV, DCV, UVDC_HT, UVAC_HT);
        }
    }

    // Complete the last byte with 1 bits; an empty byte becomes a whole (stuffed) FF.
    const int fill = bytepos() + 1;
    // With 3 bits pending, fill is 5 and the value 31, which empties the bit buffer.
    writeBits((1u << fill) - 1, fill);
    // writeWord bypasses the bit buffer and the stuffing, so a marker may be written only when no
    // bits are pending.
    writeWord(0xFFD9);  // EOI

    // Set only after the end marker, so GetBytes never returns a partial file. The reset comes
    // last because img refers to the object it destroys.
    isDone = true;
    image.reset();
}

// Each successful call copies the whole file.
std::vector<std::uint8_t> TALMOREX_JPGEncoder::GetBytes() const {
    if (!isDone) {
        engine::Debug::LogError("JPEGEncoder not complete, cannot get bytes!");
        return {0};
    }
    return byteout.GetAllBytes();
}

}  // namespace hall
