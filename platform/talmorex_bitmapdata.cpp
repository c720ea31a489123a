/*
 * Holds the encoder's picture, either moved in or read from a texture, and tells whether a JPEG
 * can be made of it.
 */
#include "platform/talmorex_bitmapdata.h"

#include "engine/render/texture2d.h"

namespace hall {

TALMOREX_BitmapData::TALMOREX_BitmapData(std::vector<engine::Color> pixels_, int width_, int height_)
    : pixels(std::move(pixels_)), width(width_), height(height_) {}

TALMOREX_BitmapData::TALMOREX_BitmapData(const engine::Texture2D& texture)
    : pixels(texture.GetPixels()), width(texture.width()), height(texture.height()) {}

bool TALMOREX_BitmapData::IsEncodable() const {
    constexpr int kMaxFrameSide = 65535;
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
    // The product is taken in size_t because 65535 * 65535 overflows int. Surplus pixels are
    // accepted.
    return pixels.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace hall
