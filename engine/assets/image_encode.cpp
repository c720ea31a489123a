/*
 * Encodes pixel rows as a PNG in memory and can put the result on disk. WritePngFile gets its
 * bytes from EncodePng and treats an empty result as failure before it touches the disk. The bytes
 * go to a sibling file ending in .part, which is then renamed onto the target.
 */
#include "engine/assets/image_encode.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return out;
    // The last row in memory is the top of the picture: start there and step backwards.
    const auto* top =
        reinterpret_cast<const unsigned char*>(pixels.data() + static_cast<std::size_t>(height - 1) * width);
    // With width 2 and height 3, top lies 4 pixels in and the stride is -8 bytes. The callback
    // appends, so the data may come in pieces.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 4, top, -width * 4);
    return out;
}

bool WritePngFile(const std::string& path, int width, int height, std::span<const Color32> pixels) {
    auto bytes = EncodePng(width, height, pixels);
    if (bytes.empty()) return false;
    std::error_code ec;
    auto target = std::filesystem::path(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    auto temp = target;
    temp += ".part";
    {
        // This inner scope closes the stream before the rename.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) return false;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace engine
