// Round trips through a decoder we did not write: size, orientation and fidelity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/debug.h"
#include "jpeg_libjpeg.h"
#include "jpeg_pictures.h"
#include "platform/talmorex_jpgencoder.h"

using hall::TALMOREX_JPGEncoder;

namespace {

// Uses EXPECT because ASSERT needs a function that returns void. When encoding fails, the caller
// therefore still gets the result of GetBytes, a single zero byte, which the decoder then rejects.
std::vector<std::uint8_t> EncodeWithUs(const std::vector<engine::Color>& px, int w, int h, int quality) {
    TALMOREX_JPGEncoder encoder(px, w, h, quality);
    encoder.doEncoding();
    EXPECT_TRUE(encoder.isDone);
    return encoder.GetBytes();
}

struct Size {
    int w, h;
};

enum class Kind { Photo, Flat };

// PSNR floors (dB), about 1.5 dB under the worst size of each row (small photo-like pictures are
// mostly texture and noise). Flat pictures only lose the DC quantization and colour rounding.
double Floor(Kind kind, int quality) {
    // Among the qualities tested, only 10 falls to the lower floor for flat pictures.
    if (kind == Kind::Flat) return quality >= 50 ? 48.0 : 36.0;
    switch (quality) {
        case 10: return 21.0;
        case 50: return 26.5;
        case 90: return 31.0;
        // A quality without a row of its own also lands here and is held to the strictest photo
        // floor, so add a case when adding a quality to the test.
        default: return 48.0;  // 100
    }
}

}  // namespace

TEST(JpegEncoderRoundTrip, DecodesToTheSizeAndAboveTheFloorForEverySizeQualityAndPicture) {
    // Chosen around the 8 x 8 block: a single pixel, one side just under and one just over a
    // block, exactly one block, one pixel past whole blocks both ways (17 = 2 * 8 + 1, 33 = 4 * 8
    // + 1), and a large picture of whole blocks.
    const Size sizes[] = {{1, 1}, {7, 9}, {8, 8}, {17, 33}, {1024, 768}};
    const int qualities[] = {10, 50, 90, 100};
    for (Kind kind : {Kind::Photo, Kind::Flat}) {
        for (Size s : sizes) {
            const auto px = kind == Kind::Photo ? jpegtest::PhotoLike(s.w, s.h) : jpegtest::Flat(s.w, s.h);
            // The encoder takes the bottom row first while decoded rows start at the top, so the
            // expected picture is turned over before comparing.
            const auto expected = jpegtest::ToRgbTopDown(px, s.w, s.h);
            for (int q : qualities) {
                SCOPED_TRACE(std::string(kind == Kind::Photo ? "photo " : "flat ") + std::to_string(s.w) + "x" +
                             std::to_string(s.h) + " q" + std::to_string(q));
                std::string error;
                const auto decoded = jpegref::Decode(EncodeWithUs(px, s.w, s.h, q), &error);
                ASSERT_TRUE(decoded) << error;
                EXPECT_EQ(decoded->width, s.w);
                EXPECT_EQ(decoded->height, s.h);
                const double psnr = jpegtest::Psnr(decoded->rgb, expected);
                EXPECT_GE(psnr, Floor(kind, q)) << "psnr " << psnr;
            }
        }
    }
}

TEST(JpegEncoderRoundTrip, FidelityIsOnParWithLibjpegAtTheSameQuality) {
    const int w = 256, h = 192;
    const auto px = jpegtest::PhotoLike(w, h);
    const auto rgb = jpegtest::ToRgbTopDown(px, w, h);
    for (int q : {10, 50, 90}) {
        SCOPED_TRACE(q);
        const auto ours = jpegref::Decode(EncodeWithUs(px, w, h, q));
        const auto theirs = jpegref::Decode(jpegref::Encode(rgb, w, h, q));
        ASSERT_TRUE(ours && theirs);
        // Both files go through the same decoder and are measured against the same source, so the
        // difference comes from the encoders alone. Ours may be at most 1 dB worse.
        EXPECT_GE(jpegtest::Psnr(ours->rgb, rgb), jpegtest::Psnr(theirs->rgb, rgb) - 1.0);
    }
}

TEST(JpegEncoderRoundTrip, FirstSourceRowIsTheBottomOfTheFile) {
    // 9 x 20: the bottom 10 source rows are red, the top 10 blue; partial blocks repeat edges.
    const int w = 9, h = 20;
    std::vector<engine::Color> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * w + x] = y < 10 ? engine::Color(1, 0, 0) : engine::Color(0, 0, 1);
    const auto decoded = jpegref::Decode(EncodeWithUs(px, w, h, 95));
    ASSERT_TRUE(decoded);
    // Reads one channel of a decoded pixel, with yTop counted from the top row and c being 0 for
    // red, 1 for green and 2 for blue.
    auto at = [&](int x, int yTop, int c) { return decoded->rgb[(yTop * w + x) * 3 + c]; };
    // Rows 1 and 18 lie in blocks of a single colour. The colour edge at row 10 falls inside the
    // block of rows 8 to 15, so its ringing does not reach the sampled pixels.
    EXPECT_GT(at(4, 1, 2), 200);  // top: blue
    EXPECT_LT(at(4, 1, 0), 60);
    EXPECT_GT(at(4, h - 2, 0), 200);  // bottom: red
    EXPECT_LT(at(4, h - 2, 2), 60);
}

TEST(JpegEncoderInput, OutOfRangeAndNanChannelsEncodeAsTheirClampedValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int w = 16, h = 16;
    auto wild = jpegtest::PhotoLike(w, h);
    auto clamped = wild;
    // NaN must encode as 0, anything above 1 including infinity as 1, and anything below 0 as 0.
    // Both lists have to stay in step, entry by entry.
    const engine::Color wildValues[] = {{nan, 2.0f, -3.0f}, {inf, -inf, 1e30f}, {-1e30f, nan, 7.0f}};
    const engine::Color clampedValues[] = {{0, 1, 0}, {1, 0, 1}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        // Fills pixels 0 to 39, 70 to 109 and 140 to 179 of the 256, leaving ordinary pixels
        // between the runs.
        for (int k = i * 70; k < i * 70 + 40; ++k) {
            wild[k] = wildValues[i];
            clamped[k] = clampedValues[i];
        }
    }
    const auto wildFile = EncodeWithUs(wild, w, h, 100);
    // Compares whole files at quality 100, where coarse quantization is least likely to hide a
    // small difference.
    EXPECT_EQ(wildFile, EncodeWithUs(clamped, w, h, 100));
    EXPECT_TRUE(jpegref::Decode(wildFile));
}

TEST(JpegEncoderInput, PicturesTheFormatCannotHoldAreNotEncoded) {
    // The pixel count is kept apart from the size so that a case can make the two disagree.
    struct Case {
        int w, h;
        std::size_t pixels;
    };
    // No width, no height, a negative width, one pixel fewer than 4 x 4 needs, and a width one
    // above 65535, the largest a 16-bit size field can hold.
    const Case cases[] = {{0, 4, 0}, {4, 0, 0}, {-2, 4, 8}, {4, 4, 15}, {65536, 1, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TALMOREX_JPGEncoder encoder(std::vector<engine::Color>(c.pixels), c.w, c.h, 75);
        encoder.doEncoding();
        EXPECT_FALSE(encoder.isDone);
        EXPECT_EQ(encoder.GetBytes(), std::vector<std::uint8_t>{0});
    }
    // The widest frame the format holds still works.
    TALMOREX_JPGEncoder widest(jpegtest::Flat(65535, 1), 65535, 1, 75);
    widest.doEncoding();
    EXPECT_TRUE(widest.isDone);
}

TEST(JpegEncoderLifecycle, GetBytesBeforeEncodingLogsAndGivesOneZeroByte) {
    std::vector<std::pair<engine::LogType, std::string>> lines;
    engine::Debug::AddThreadedHandler(
        [&](const std::string& m, const std::string&, engine::LogType t) { lines.emplace_back(t, m); });
    TALMOREX_JPGEncoder encoder(jpegtest::Flat(8, 8), 8, 8, 75);
    EXPECT_FALSE(encoder.isDone);
    EXPECT_TRUE(encoder.byteout.GetAllBytes().empty());  // the constructor does not encode
    EXPECT_EQ(encoder.GetBytes(), std::vector<std::uint8_t>{0});
    // The one line comes from GetBytes, so the constructor logged nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogType::Error);
    EXPECT_EQ(lines[0].second, "JPEGEncoder not complete, cannot get bytes!");

    encoder.doEncoding();
    EXPECT_TRUE(encoder.isDone);
    // The source pixels are released once the file is written. The next test depends on this: its
    // second doEncoding has no picture to work from.
    EXPECT_FALSE(encoder.image.has_value());
    EXPECT_EQ(lines.size(), 1u);
}

TEST(JpegEncoderLifecycle, EncodingAgainWithoutASourceKeepsTheFile) {
    TALMOREX_JPGEncoder encoder(jpegtest::PhotoLike(20, 12), 20, 12, 60);
    encoder.doEncoding();
    const auto first = encoder.GetBytes();
    encoder.doEncoding();
    EXPECT_TRUE(encoder.isDone);
    // A second run must neither clear nor extend the bytes already written.
    EXPECT_EQ(encoder.GetBytes(), first);
}
