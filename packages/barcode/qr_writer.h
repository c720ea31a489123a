#pragma once
// Encodes text as a QR code and draws it: the module matrix with a quiet zone of one module,
// scaled by the largest whole number that fits the picture and centred in it (the leftover
// pixels, less than one module per side, widen the white border; an odd one goes right and down).
// The error-correction level is the library's default. Text that Latin-1 can hold is written in
// the library's default byte encoding; other text is written as UTF-8 with its ECI marker, so
// readers get the same characters back instead of '?'.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "packages/barcode/barcode_error.h"

namespace barcode {

struct QRMatrix {
    int size = 0;                    // modules per side, without the quiet zone
    std::vector<std::uint8_t> dark;  // size * size, row 0 the top row, 1 = dark module
    bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x] != 0; }
};

// The largest picture side accepted (a common texture limit).
inline constexpr int kMaxPictureSize = 16384;

// Throws BarcodeError when the text is too long for any QR version.
QRMatrix EncodeQR(std::string_view content);

// size x size pixels, bottom row first, dark modules black and the rest white, all opaque.
// Throws BarcodeError when size is not in 1..kMaxPictureSize or the code with its quiet zone has
// more modules than size has pixels.
std::vector<engine::Color32> RenderQR(const QRMatrix& matrix, int size);

}  // namespace barcode
