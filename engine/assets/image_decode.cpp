/*
 * Decodes PNG or JPEG bytes into RGBA pixels through stb_image, with the bottom row first. The
 * checks run from cheap to costly: data size, signature, stated dimensions, then the full decode,
 * so an oversized picture is refused before memory for its pixels is allocated. A refusal at any
 * of these steps throws ImageDecodeError.
 */
#include "engine/assets/image_decode.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "engine/assets/asset_limits.h"

namespace engine {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

// N comes from the array itself, and the size test must precede the comparison, which reads N
// bytes.
template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::uint8_t (&signature)[N]) {
    return bytes.size() >= N && std::equal(signature, signature + N, bytes.begin());
}

}  // namespace

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes) {
    // stb takes the length as an int, so anything above INT_MAX has to stop before the casts
    // below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) throw ImageDecodeError("image: no data");
    // Only PNG and JPEG are textures. stb would take any format it knows, some of whose decoders
    // never end on bad data, so the signature decides before stb sees the bytes.
    if (!StartsWith(bytes, kPngSignature) && !StartsWith(bytes, kJpegSignature)) {
        throw ImageDecodeError("image: neither PNG nor JPEG data");
    }
    int w = 0, h = 0, channels = 0;
    // Reads only the picture's header, enough to learn its dimensions.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        throw ImageDecodeError(std::string("image: ") + stbi_failure_reason());
    }
    if (w <= 0 || h <= 0 || w > AssetLimits::maxPictureWidth || h > AssetLimits::maxPictureHeight) {
        throw ImageDecodeError("image: " + std::to_string(w) + "x" + std::to_string(h) + " is over the " +
                               std::to_string(AssetLimits::maxPictureWidth) + "x" +
                               std::to_string(AssetLimits::maxPictureHeight) + " picture limit");
    }
    // The 4 makes stb return RGBA whatever the picture stores, while `channels` receives the
    // picture's own count. The unique_ptr frees the buffer even when the resize below throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4), stbi_image_free);
    if (!data) throw ImageDecodeError(std::string("image: ") + stbi_failure_reason());
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // stb puts the top row first, so rows are read in reverse: in a picture 2 wide and 3 high,
        // y = 0 reads row 2, which starts at byte 16.
        const stbi_uc* row = data.get() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + x * 4;
            image.pixels[static_cast<std::size_t>(y) * w + x] = Color32(p[0], p[1], p[2], p[3]);
        }
    }
    return image;
}

}  // namespace engine
