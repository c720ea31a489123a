/*
 * Checks picture decoding against PNGs encoded in memory, so the expected pixels are known
 * exactly. Inputs cover row order, damaged data, foreign signatures and the size limits. The
 * limits are static settings shared by the whole process, so the test that changes them resets
 * them before and after.
 */
#include "engine/assets/image_decode.h"

#include "engine/assets/asset_limits.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

using namespace engine;

TEST(ImageDecode, PngPixelsComeBottomRowFirstAndDamageIsAnError) {
    // 2 x 2, top row red then green, bottom row blue then half-transparent white.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<std::uint8_t> png;
    // The encoder hands its output to the callback, which appends, so the result is right however
    // many pieces arrive. The last argument is the row stride: 2 pixels * 4 bytes = 8.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &png, 2, 2, 4, rgba, 8);
    const DecodedImage image = DecodeImage(png);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // Source pixel (x, y) lands at (height - 1 - y) * width + x: red at (0, 0) moves to index 2,
    // and blue from the bottom row comes first.
    EXPECT_EQ(image.pixels[0], Color32(0, 0, 255, 255));
    EXPECT_EQ(image.pixels[1], Color32(255, 255, 255, 128));
    EXPECT_EQ(image.pixels[2], Color32(255, 0, 0, 255));

    // Twenty bytes keep the PNG signature but end inside the IHDR chunk, right after the width.
    const std::vector<std::uint8_t> cut(png.begin(), png.begin() + 20);
    EXPECT_THROW(DecodeImage(cut), ImageDecodeError);
    EXPECT_THROW(DecodeImage(std::vector<std::uint8_t>{}), ImageDecodeError);
}

namespace {
std::vector<std::uint8_t> OnePixelPng() {
    const unsigned char rgba[] = {1, 2, 3, 255};
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &png, 1, 1, 4, rgba, 4);
    return png;
}
// Returns "decoded" when nothing is thrown, so a wrongly accepted input shows up in the failed
// comparison.
std::string DecodeError(const std::vector<std::uint8_t>& bytes) {
    try {
        DecodeImage(bytes);
    } catch (const ImageDecodeError& e) {
        return e.what();
    }
    return "decoded";
}
}  // namespace

TEST(ImageDecode, OnlyPngAndJpegSignaturesAndSizesWithinTheBudgetAreDecoded) {
    AssetLimits::ResetForTests();
    // A PNG whose header states 16384 x 16384: refused from the header, before any pixel.
    std::vector<std::uint8_t> huge = OnePixelPng();
    // Width and height are big-endian at offsets 16 and 20, after the 8-byte signature and the
    // chunk's length and type. Setting bytes 18 and 22 to 0x40 makes both 16384.
    for (int i = 0; i < 8; ++i) huge[16 + i] = (i % 4 == 2) ? 0x40 : 0;  // width, height = 0x00004000
    const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n\x02\x02\x00\x02";
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {huge, "16384x16384 is over the 8192x8192 picture limit"},
        {std::vector<std::uint8_t>(hdr.begin(), hdr.end()), "neither PNG nor JPEG"},
        {{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "neither PNG nor JPEG"},
        {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "neither PNG nor JPEG"},
    };
    for (const auto& c : cases)
        EXPECT_NE(DecodeError(c.bytes).find(c.expected), std::string::npos) << DecodeError(c.bytes);

    // The limits are inclusive: a 1x1 picture passes a 1x1 limit.
    AssetLimits::maxPictureWidth = 1;
    AssetLimits::maxPictureHeight = 1;
    EXPECT_EQ(DecodeImage(OnePixelPng()).pixels[0], Color32(1, 2, 3, 255)) << "the budget is a setting";
    AssetLimits::ResetForTests();
}
