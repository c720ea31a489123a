#include "engine/assets/image_decode.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

using namespace engine;

TEST(ImageDecode, PngPixelsComeBottomRowFirstAndDamageIsAnError) {
    // 2 x 2, top row red then green, bottom row blue then half-transparent white.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &png, 2, 2, 4, rgba, 8);
    const DecodedImage image = DecodeImage(png);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels[0], Color32(0, 0, 255, 255));
    EXPECT_EQ(image.pixels[1], Color32(255, 255, 255, 128));
    EXPECT_EQ(image.pixels[2], Color32(255, 0, 0, 255));

    const std::vector<std::uint8_t> cut(png.begin(), png.begin() + 20);
    EXPECT_THROW(DecodeImage(cut), ImageDecodeError);
    EXPECT_THROW(DecodeImage(std::vector<std::uint8_t>{}), ImageDecodeError);
}
