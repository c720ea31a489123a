#pragma once
// Debian's libjpeg-turbo as an independent reference: decoding our files and encoding the same
// pictures for comparison.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jpegref {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel
};

// Empty when libjpeg rejects the stream; the reason goes to *error when given.
std::optional<DecodedImage> Decode(const std::vector<std::uint8_t>& file, std::string* error = nullptr);

// Baseline, standard Huffman tables, no subsampling, libjpeg's default (slow integer) DCT.
std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& rgbTopDown, int width, int height, int quality);

}  // namespace jpegref
