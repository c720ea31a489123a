/*
 * Keeps a texture's pixels in a CPU array and converts between float and byte colours on access.
 * Writes through the setters pass through Store, which applies the format's channel rules, and
 * then move the content version.
 */
#include "engine/render/texture2d.h"

#include <algorithm>

namespace engine {

// Negative sizes become 0, which leaves an empty pixel array that the accessors check for.
Texture2D::Texture2D(int width, int height, TextureFormat format)
    : Texture(), width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
    // A fresh texture is opaque white where the format has colour, like a blank engine texture.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                   Store(Color32(255, 255, 255, 255)));
}

// Needs a non-empty texture, since clamp requires its upper bound to be no lower than 0; callers
// test pixels_ first. In a 4 by 3 texture, (5, -1) clamps to (3, 0) and gives index 3, while (1,
// 2) gives 2 * 4 + 1 = 9.
std::size_t Texture2D::IndexOf(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

Color32 Texture2D::Store(Color32 c) const {
    switch (format_) {
        case TextureFormat::RGBA32:
        // Both four-channel formats share the same Color32 layout here; only RGB24 changes a
        // value, by making it opaque.
        case TextureFormat::ARGB32: return c;
        case TextureFormat::RGB24: return {c.r, c.g, c.b, 255};
    }
    return c;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (const auto& p : pixels_) out.push_back(p.ToColor());
    return out;
}

std::vector<Color32> Texture2D::GetPixels32() const { return pixels_; }

bool Texture2D::SetPixels(std::span<const Color> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels_[i] = Store(Color32::FromColor(pixels[i]));
    BumpVersion();
    return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels_[i] = Store(pixels[i]);
    BumpVersion();
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::clear();
    return pixels_[IndexOf(x, y)].ToColor();
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (pixels_.empty()) return;
    pixels_[IndexOf(x, y)] = Store(Color32::FromColor(color));
    BumpVersion();
}

void Texture2D::Reinitialize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Bypasses Store, so alpha is 0 even for RGB24. Spans taken earlier from pixelData must not be
    // used after this.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32(0, 0, 0, 0));
    BumpVersion();
}

}  // namespace engine
