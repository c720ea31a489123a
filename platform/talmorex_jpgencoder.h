#pragma once
// Baseline sequential JPEG encoder (Huffman coding, 8-bit samples, JFIF header, no subsampling).
// Self-contained host utility; scripts cannot reach it.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "platform/talmorex_bitmapdata.h"
#include "platform/talmorex_bitstring.h"
#include "platform/talmorex_bytearray.h"

namespace hall {

class TALMOREX_JPGEncoder {
public:
    using HuffmanTable = std::array<TALMOREX_BitString, 256>;

    // Builds the fixed tables and the scale factor; does not encode.
    TALMOREX_JPGEncoder(std::vector<engine::Color> pixels, int width, int height, int quality);

    // Encodes the source once and drops it. A picture the format cannot hold (a side of 0 or above
    // 65535, or fewer pixels than width * height) is not encoded. Once the source is gone a further
    // call keeps the file already made.
    void doEncoding();
    // The finished file; before that, an error line and a single zero byte.
    std::vector<std::uint8_t> GetBytes() const;

    // Natural (row-major) coefficient position -> zig-zag position.
    static const std::array<int, 64> ZigZag;
    static const std::array<std::uint8_t, 17> std_dc_luminance_nrcodes;
    static const std::array<std::uint8_t, 12> std_dc_luminance_values;
    static const std::array<std::uint8_t, 17> std_ac_luminance_nrcodes;
    static const std::array<std::uint8_t, 162> std_ac_luminance_values;
    static const std::array<std::uint8_t, 17> std_dc_chrominance_nrcodes;
    static const std::array<std::uint8_t, 12> std_dc_chrominance_values;
    static const std::array<std::uint8_t, 17> std_ac_chrominance_nrcodes;
    static const std::array<std::uint8_t, 162> std_ac_chrominance_values;

    // Quantization tables in zig-zag order, and the scaled-DCT divisors in natural order.
    std::array<int, 64> YTable{};
    std::array<int, 64> UVTable{};
    std::array<float, 64> fdtbl_Y{};
    std::array<float, 64> fdtbl_UV{};

    HuffmanTable YDC_HT{}, UVDC_HT{}, YAC_HT{}, UVAC_HT{};

    // Indexed by value + 32767: magnitude category and additional-bits code word. These never
    // change, so every encoder shares one copy.
    const std::vector<std::uint8_t>& category;
    const std::vector<TALMOREX_BitString>& bitcode;

    // The byte being assembled (its bits so far, from the top) and the next bit position in it
    // (7 = most significant).
    int bytenew() const { return bitCount_ == 0 ? 0 : static_cast<int>((bitBuffer_ << (8 - bitCount_)) & 0xFF); }
    int bytepos() const { return 7 - bitCount_; }
    TALMOREX_ByteArray byteout;

    std::array<float, 64> YDU{}, UDU{}, VDU{};

    bool isDone = false;
    std::optional<TALMOREX_BitmapData> image;
    int sf = 0;

    static int ScaleFactorForQuality(int quality);

private:
    void initHuffmanTbl();
    void initQuantTables(int scale);
    void writeBits(const TALMOREX_BitString& bs) { writeBits(bs.val, bs.len); }
    // Most significant bit first; completed bytes go out, an FF followed by a stuffed 00.
    // At most 7 bits wait between calls, so 64 bits always hold the pending ones.
    void writeBits(std::uint32_t val, int len) {
        bitBuffer_ = (bitBuffer_ << len) | val;
        bitCount_ += len;
        while (bitCount_ >= 8) {
            bitCount_ -= 8;
            const auto byte = static_cast<std::uint8_t>(bitBuffer_ >> bitCount_);
            writeByte(byte);
            if (byte == 0xFF) writeByte(0);
        }
    }
    void writeByte(std::uint8_t value) { byteout.writeByte(value); }
    void writeWord(int value);
    void writeAPP0();
    void writeDQT();
    void writeSOF0(int width, int height);
    void writeDHT();
    void writeSOS();
    void loadBlock(const TALMOREX_BitmapData& img, int xpos, int ypos);
    int processDU(std::array<float, 64>& CDU, const std::array<float, 64>& fdtbl, int DC, const HuffmanTable& HTDC,
                  const HuffmanTable& HTAC);

    std::uint64_t bitBuffer_ = 0;  // pending bits in the low bitCount_ bits
    int bitCount_ = 0;
};

}  // namespace hall
