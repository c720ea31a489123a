// The encoder's texture source: CPU textures hand out pixels bottom row first.
#include <gtest/gtest.h>

#include "engine/render/texture2d.h"
#include "jpeg_libjpeg.h"
#include "platform/talmorex_bitmapdata.h"
#include "platform/talmorex_jpgencoder.h"

using engine::Color;
using engine::Color32;
using engine::Texture2D;

TEST(JpegTextureSource, BitmapDataTakesTheTexturesSizeAndBottomFirstPixels) {
    Texture2D tex(3, 2);
    tex.SetPixel(0, 0, Color(1, 0, 0));  // bottom left
    tex.SetPixel(2, 1, Color(0, 0, 1));  // top right
    tex.Apply();
    const hall::TALMOREX_BitmapData bmp(tex);
    EXPECT_EQ(bmp.width, 3);
    EXPECT_EQ(bmp.height, 2);
    ASSERT_EQ(bmp.pixels.size(), 6u);
    EXPECT_EQ(bmp.pixels[0], Color(1, 0, 0));
    // Pixel (2, 1) lies at index 1 * 3 + 2 = 5, so the top right pixel comes last.
    EXPECT_EQ(bmp.pixels[5], Color(0, 0, 1));
    EXPECT_EQ(bmp.pixels[1], Color(1, 1, 1));  // a fresh texture is white
}

TEST(JpegTextureSource, TextureToFileKeepsOrientation) {
    Texture2D tex(8, 16);
    // The colours change at row 8, a block boundary, so no 8 by 8 block mixes them and blurs the
    // samples taken below.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) tex.SetPixel(x, y, y < 8 ? Color(0, 1, 0) : Color(1, 0, 1));
    const hall::TALMOREX_BitmapData bmp(tex);
    hall::TALMOREX_JPGEncoder encoder(bmp.pixels, bmp.width, bmp.height, 90);
    encoder.doEncoding();
    const auto decoded = jpegref::Decode(encoder.GetBytes());
    ASSERT_TRUE(decoded);
    // Decoded rows run from the top, so row 2 lies in the magenta half, where red is high, and row
    // 13 in the green half. An upside-down file would fail both checks. The limit of 200 leaves
    // room for coding loss.
    EXPECT_GT(decoded->rgb[(2 * 8 + 4) * 3 + 0], 200);   // top: magenta
    EXPECT_GT(decoded->rgb[(13 * 8 + 4) * 3 + 1], 200);  // bottom: green
}

TEST(Texture2DPixels, AccessorsClampAndRefuseWrongSizes) {
    Texture2D tex(2, 2, engine::TextureFormat::RGB24);
    const std::vector<Color32> px = {{10, 20, 30, 40}, {50, 60, 70, 80}, {1, 2, 3, 4}, {5, 6, 7, 8}};
    ASSERT_TRUE(tex.SetPixels32(px));
    EXPECT_EQ(tex.GetPixels32()[0], Color32(10, 20, 30, 255));  // RGB24 keeps no alpha
    // Out-of-range coordinates go to the nearest edge: x -5 becomes 0 and y 9 becomes 1.
    EXPECT_EQ(tex.GetPixel(-5, 9), tex.GetPixel(0, 1));         // clamp wrap mode
    // Three colours do not fit four pixels. The call reports false, and the next line shows that
    // the earlier pixels are still there.
    EXPECT_FALSE(tex.SetPixels(std::vector<Color>(3)));
    EXPECT_EQ(tex.GetPixels32()[3], Color32(5, 6, 7, 255));
    ASSERT_TRUE(tex.SetPixels(std::vector<Color>(4, Color(2.0f, -1.0f, 0.5f, 1.0f))));
    // Channels are clamped to 0 to 1 before scaling, and 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(tex.GetPixels32()[2], Color32(255, 0, 128, 255));
    EXPECT_EQ(tex.GetPixels().size(), 4u);
}
