#pragma once
// Finds one QR code in a picture of 32-bit colour pixels stored bottom row first (as textures
// and camera frames hold them). The pixels are turned into one top-down grey copy (the reader
// would make it anyway), which the inverted retry reads again with its values flipped.
#include <optional>
#include <span>
#include <string>

#include "engine/core/math.h"
#include "packages/barcode/barcode_error.h"

namespace barcode {

struct ReadOptions {
    bool tryHarder = true;
    bool tryRotate = true;
    // Light modules on a dark ground: retried on an inverted luminance copy when the plain read
    // finds nothing.
    bool tryInverted = true;
};

class QRReader {
public:
    explicit QRReader(ReadOptions options = {});

    const ReadOptions& options() const { return options_; }

    // The code's text (UTF-8), or nothing when no QR code is found. Throws BarcodeError when the
    // pixel count is not width * height or a side is not positive.
    std::optional<std::string> Decode(std::span<const engine::Color32> bottomFirst, int width, int height) const;

private:
    ReadOptions options_;
};

}  // namespace barcode
