// QR writing checked by an independent reader (zbarimg), reading checked on our own pictures
// turned, inverted and cut, and the size and payload errors.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/assets/image_encode.h"
#include "packages/barcode/qr_reader.h"
#include "packages/barcode/qr_writer.h"

namespace {

using engine::Color32;

// zbarimg's text for a PNG file ("" when it finds nothing).
std::string Zbar(const std::string& png) {
    std::string cmd = "zbarimg --quiet --raw -Sdisable -Sqrcode.enable '" + png + "' 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string TempPng(const std::string& stem) {
    return (std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()) + ".png")).string();
}

TEST(QRWriter, PicturesAreReadBackByZbar) {
    struct Case {
        std::string content;
        int size;
    } cases[] = {
        {"https://hall.example/invite?code=42", 256},
        {"x", 64},
        {"caf\xC3\xA9 cr\xC3\xA8me", 200},                                              // Latin-1 text
        {"\xE9\x82\x80\xE8\xAF\xB7\xE5\xA5\xBD\xE5\x8F\x8B https://h.example/s", 300},  // CJK: UTF-8
        {std::string(900, 'A') + "z", 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 40));
        auto pixels = barcode::RenderQR(barcode::EncodeQR(c.content), c.size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.size) * c.size);
        const std::string png = TempPng("qr_writer");
        ASSERT_TRUE(engine::WritePngFile(png, c.size, c.size, pixels));
        EXPECT_EQ(Zbar(png), c.content);
        std::filesystem::remove(png);
    }
}

TEST(QRWriter, OneQuietModuleAndWholeScaleCentred) {
    auto m = barcode::EncodeQR("hello");
    ASSERT_EQ(m.size, 21);  // version 1
    const int size = 100;   // 23 modules with the quiet zone: scale 4, 92 px, 4 px spare at each side
    auto pixels = barcode::RenderQR(m, size);
    auto at = [&](int x, int topRow) { return pixels[static_cast<std::size_t>(size - 1 - topRow) * size + x]; };
    const Color32 black(0, 0, 0, 255), white(255, 255, 255, 255);
    // The finder pattern's corner module starts right after 4 px of border and 4 px of quiet zone.
    EXPECT_EQ(at(8, 8), black);
    EXPECT_EQ(at(7, 8), white);
    EXPECT_EQ(at(8, 7), white);
    EXPECT_EQ(at(8 + 7 * 4 - 1, 8), black);  // the finder is 7 modules wide
    EXPECT_EQ(at(8 + 7 * 4, 8), white);
    for (const auto& p : pixels) EXPECT_EQ(p.a, 255);
}

TEST(QRWriter, RefusesPayloadsAndSizesThatDoNotFit) {
    EXPECT_THROW(barcode::EncodeQR(std::string(8000, 'x')), barcode::BarcodeError);
    try {
        barcode::EncodeQR(std::string(8000, 'x'));
    } catch (const barcode::BarcodeError& e) {
        EXPECT_NE(std::string(e.what()).find("8000 bytes do not fit"), std::string::npos) << e.what();
    }
    auto m = barcode::EncodeQR("hello");
    EXPECT_THROW(barcode::RenderQR(m, 22), barcode::BarcodeError);  // 23 modules needed
    EXPECT_NO_THROW(barcode::RenderQR(m, 23));
    EXPECT_THROW(barcode::RenderQR(m, 0), barcode::BarcodeError);
    EXPECT_THROW(barcode::RenderQR(m, -5), barcode::BarcodeError);
    EXPECT_THROW(barcode::RenderQR(m, barcode::kMaxPictureSize + 1), barcode::BarcodeError);
}

// Pixels of a square picture turned a quarter to the left (bottom-first in, bottom-first out).
std::vector<Color32> Turn(const std::vector<Color32>& in, int s) {
    std::vector<Color32> out(in.size());
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            out[static_cast<std::size_t>(x) * s + (s - 1 - y)] = in[static_cast<std::size_t>(y) * s + x];
    return out;
}

TEST(QRReader, ReadsPlainTurnedAndInvertedPicturesTheRightWayUp) {
    const std::string text = "QR-READER-1234";
    const int s = 160;
    auto plain = barcode::RenderQR(barcode::EncodeQR(text), s);
    auto inverted = plain;
    for (auto& p : inverted) p = Color32(255 - p.r, 255 - p.g, 255 - p.b, 255);
    // Stored top row first by mistake: a mirrored code, which this reader does not take, so the
    // plain read above shows the view is handed over the right way up.
    auto flipped = plain;
    for (int y = 0; y < s / 2; ++y)
        std::swap_ranges(flipped.begin() + y * s, flipped.begin() + (y + 1) * s, flipped.begin() + (s - 1 - y) * s);
    barcode::QRReader reader;
    EXPECT_EQ(reader.Decode(plain, s, s), text);
    EXPECT_EQ(reader.Decode(Turn(plain, s), s, s), text);
    EXPECT_EQ(reader.Decode(inverted, s, s), text);
    EXPECT_EQ(reader.Decode(flipped, s, s), std::nullopt);

    barcode::QRReader noInverted({.tryHarder = true, .tryRotate = true, .tryInverted = false});
    EXPECT_EQ(noInverted.Decode(inverted, s, s), std::nullopt);
    std::vector<Color32> blank(static_cast<std::size_t>(s) * s, Color32(200, 200, 200, 255));
    EXPECT_EQ(reader.Decode(blank, s, s), std::nullopt);
}

TEST(QRReader, RefusesPixelCountsThatDoNotMatchTheSize) {
    barcode::QRReader reader;
    std::vector<Color32> pixels(100 * 100);
    EXPECT_THROW(reader.Decode(pixels, 100, 99), barcode::BarcodeError);
    EXPECT_THROW(reader.Decode(pixels, 0, 0), barcode::BarcodeError);
    EXPECT_THROW(reader.Decode(pixels, -100, -100), barcode::BarcodeError);
    try {
        reader.Decode(pixels, 120, 100);
    } catch (const barcode::BarcodeError& e) {
        EXPECT_STREQ(e.what(), "QR decode: 10000 pixels given for a 120x100 picture (12000 expected)");
    }
}

}  // namespace
