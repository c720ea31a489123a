#include "engine/assets/image_decode.h"

#include <stb_image.h>

#include <climits>
#include <memory>
#include <string>

namespace engine {

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) throw ImageDecodeError("image: no data");
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4), stbi_image_free);
    if (!data) throw ImageDecodeError(std::string("image: ") + stbi_failure_reason());
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const stbi_uc* row = data.get() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + x * 4;
            image.pixels[static_cast<std::size_t>(y) * w + x] = Color32(p[0], p[1], p[2], p[3]);
        }
    }
    return image;
}

}  // namespace engine
