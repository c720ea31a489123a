/*
 * Checks the picture's size, converts it to grey, and hands it to ZXing limited to QR codes. A
 * second read on flipped values follows only if the first finds nothing and the options allow it.
 * Bad sizes throw, while a picture without a readable code is an ordinary empty result.
 */
#include "packages/barcode/qr_reader.h"

// text() as UTF-8 (the library's coming default).
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace barcode {
namespace {

ZXing::DecodeHints HintsOf(const ReadOptions& o) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(o.tryHarder);
    hints.setTryRotate(o.tryRotate);
    return hints;
}

std::optional<std::string> Read(const ZXing::ImageView& view, const ZXing::DecodeHints& hints) {
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return result.text();
}

}  // namespace

QRReader::QRReader(ReadOptions options) : options_(options) {}

std::optional<std::string> QRReader::Decode(std::span<const engine::Color32> bottomFirst, int width, int height) const {
    if (width <= 0 || height <= 0)
        throw BarcodeError("QR decode: picture size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is not positive");
    // Widened before multiplying, since 65536 x 65536 would overflow a 32-bit int.
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (bottomFirst.size() != expected)
        throw BarcodeError("QR decode: " + std::to_string(bottomFirst.size()) + " pixels given for a " +
                           std::to_string(width) + "x" + std::to_string(height) + " picture (" +
                           std::to_string(expected) + " expected)");
    // One pass to top-down luminance (the reader's own weights), in a buffer each thread keeps:
    // the reader would make the same grey copy itself, and the inverted retry reuses it.
    thread_local std::vector<std::uint8_t> lum;
    lum.resize(expected);
    for (int y = 0; y < height; ++y) {
        // Flips the rows: with height 3, output row 0 comes from input row 2.
        const engine::Color32* row = bottomFirst.data() + static_cast<std::size_t>(height - 1 - y) * width;
        std::uint8_t* out = lum.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const engine::Color32 c = row[x];
            // The weights add up to 1024, so the shift by 10 divides by their sum, and 0x200
            // rounds to nearest. White stays 255 and pure red becomes 76 (78542 >> 10). Alpha is
            // ignored.
            out[x] = static_cast<std::uint8_t>((306u * c.r + 601u * c.g + 117u * c.b + 0x200u) >> 10);
        }
    }
    // The view points into lum without copying it, so the in-place flip below is what the second
    // Read sees. Do not resize lum while the view is in use.
    const ZXing::ImageView view(lum.data(), width, height, ZXing::ImageFormat::Lum);
    const ZXing::DecodeHints hints = HintsOf(options_);
    if (auto text = Read(view, hints)) return text;
    if (!options_.tryInverted) return std::nullopt;
    for (auto& v : lum) v = static_cast<std::uint8_t>(255u - v);
    return Read(view, hints);
}

}  // namespace barcode
