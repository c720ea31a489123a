/*
 * EncodeQR turns text into a bare module matrix, and RenderQR paints that matrix into a pixel
 * buffer, adding the quiet zone itself. The matrix is stored top row first and the picture bottom
 * row first, so the flip happens while drawing.
 */
#include "packages/barcode/qr_writer.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>
#include <string>

#include "engine/core/utf8.h"

namespace barcode {
namespace {

// Looks at code points, not bytes: é (U+00E9) fits, € (U+20AC) does not. Empty text fits.
bool FitsLatin1(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        i += engine::utf8::Decode(text, i, cp);
        if (cp > 0xFF) return false;
    }
    return true;
}

}  // namespace

QRMatrix EncodeQR(std::string_view content) {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    // RenderQR adds the border, so a margin here would be counted twice.
    writer.setMargin(0);
    if (!FitsLatin1(content)) writer.setEncoding(ZXing::CharacterSet::UTF8);
    ZXing::BitMatrix bits;
    try {
        // Width and height 0: the bare module matrix, one pixel per module.
        bits = writer.encode(std::string(content), 0, 0);
    } catch (const std::exception& e) {
        // Standard exceptions from the writer leave as BarcodeError, so callers have one type to
        // catch.
        throw BarcodeError("QR encode: " + std::to_string(content.size()) + " bytes do not fit in a QR code (" +
                           e.what() + ")");
    }
    QRMatrix m;
    m.size = bits.width();
    m.dark.resize(static_cast<std::size_t>(m.size) * m.size);
    for (int y = 0; y < m.size; ++y)
        for (int x = 0; x < m.size; ++x) m.dark[static_cast<std::size_t>(y) * m.size + x] = bits.get(x, y) ? 1 : 0;
    return m;
}

std::vector<engine::Color32> RenderQR(const QRMatrix& matrix, int size) {
    if (size <= 0 || size > kMaxPictureSize)
        throw BarcodeError("QR picture size " + std::to_string(size) + " is outside 1.." +
                           std::to_string(kMaxPictureSize));
    const int modules = matrix.size + 2;  // one quiet module at each side
    // Past this check scale is at least 1.
    if (modules > size)
        throw BarcodeError("QR code of " + std::to_string(matrix.size) + " modules (with its quiet zone " +
                           std::to_string(modules) + ") does not fit in " + std::to_string(size) + " pixels");
    // For 21 modules in 256 pixels: modules is 23, scale 11, and 253 pixels are used. Of the 3
    // left over, offset takes 1, so origin is 12 and the far side gets 2.
    const int scale = size / modules;
    const int offset = (size - modules * scale) / 2;
    const engine::Color32 white(255, 255, 255, 255), black(0, 0, 0, 255);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(size) * size, white);
    const int origin = offset + scale;  // the first module after the quiet zone
    for (int my = 0; my < matrix.size; ++my) {
        for (int mx = 0; mx < matrix.size; ++mx) {
            if (!matrix.Dark(mx, my)) continue;
            for (int dy = 0; dy < scale; ++dy) {
                const int topRow = origin + my * scale + dy;
                // In a 256-pixel picture, top row 12 is stored as row 243.
                engine::Color32* row = pixels.data() + static_cast<std::size_t>(size - 1 - topRow) * size;
                for (int dx = 0; dx < scale; ++dx) row[origin + mx * scale + dx] = black;
            }
        }
    }
    return pixels;
}

}  // namespace barcode
