#pragma once
// PNG and JPEG bytes to pixels, for textures loaded from archives.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class ImageDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // bottom row first, as textures store them
};

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes);

}  // namespace engine
