/*
 * Packs glyph bitmaps into one texture as shelves stacked from the bottom row up, each filled left
 * to right. Add writes texels on the CPU side and only marks the texture dirty, so a caller can
 * add many glyphs and then call Apply once. Growing and clearing both raise the flag that
 * TakeInvalidated reads and resets.
 */
#include "engine/ui/text/glyph_atlas.h"

#include <algorithm>

namespace engine::ui {
namespace {
// Texels between glyphs, so bilinear sampling never picks up a neighbour.
constexpr int kPadding = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : texture_(std::make_shared<Texture2D>(initialSize, initialSize, TextureFormat::RGBA32)),
      maxSize_(std::max(initialSize, maxSize)) {
    texture_->set_name("Font Texture");
    Clear();
    // Nothing has been handed out yet, so the flag that Clear just raised is withdrawn.
    invalidated_ = false;
}

std::optional<AtlasRect> GlyphAtlas::Add(const GlyphBitmap& bitmap) {
    // Blank glyphs such as spaces succeed with an empty rectangle and take no room.
    if (bitmap.width <= 0 || bitmap.height <= 0) return AtlasRect{};
    const int w = bitmap.width + kPadding, h = bitmap.height + kPadding;
    if (w + kPadding > maxSize_ || h + kPadding > maxSize_) return std::nullopt;
    AtlasRect place;
    for (;;) {
        // Picks the lowest shelf that suits: for h = 21, heights from 21 to 30 qualify.
        Shelf* best = nullptr;
        for (auto& shelf : shelves_) {
            // A shelf much taller than the glyph would waste its height.
            if (shelf.height >= h && shelf.height <= h + h / 3 + 2 && shelf.x + w <= width() &&
                (!best || shelf.height < best->height))
                best = &shelf;
        }
        if (!best && top_ + h <= height()) {
            shelves_.push_back({top_, h, kPadding});
            top_ += h;
            best = &shelves_.back();
        }
        if (best) {
            place = {best->x, best->y, bitmap.width, bitmap.height};
            best->x += w;
            break;
        }
        if (!Grow()) return std::nullopt;
    }
    // Fetched only now, because Grow may have resized the texture in the loop above.
    auto pixels = texture_->pixelData();
    const int texWidth = width();
    for (int row = 0; row < bitmap.height; ++row) {
        // Bitmap rows come top first; texture rows bottom first.
        const int ty = place.y + (bitmap.height - 1 - row);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* src = &bitmap.rgba[(static_cast<std::size_t>(row) * bitmap.width + x) * 4];
            pixels[static_cast<std::size_t>(ty) * texWidth + place.x + x] = Color32(src[0], src[1], src[2], src[3]);
        }
    }
    dirty_ = true;
    return place;
}

bool GlyphAtlas::Grow() {
    const int oldW = width(), oldH = height();
    if (oldW >= maxSize_ && oldH >= maxSize_) return false;
    const int newW = std::min(oldW * 2, maxSize_), newH = std::min(oldH * 2, maxSize_);
    const auto old = texture_->pixelData();
    // Saved before the resize, then put back row by row because the row length changes. Glyphs
    // keep their texel positions, so shelves and rectangles stay valid, but texel 64 moves from
    // 0.25 to 0.125 when the width goes from 256 to 512.
    std::vector<Color32> keep(old.begin(), old.end());
    texture_->Reinitialize(newW, newH);
    auto pixels = texture_->pixelData();
    for (int y = 0; y < oldH; ++y)
        std::copy_n(keep.begin() + static_cast<std::ptrdiff_t>(y) * oldW, oldW,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * newW);
    invalidated_ = true;
    dirty_ = true;
    return true;
}

void GlyphAtlas::Clear() {
    auto pixels = texture_->pixelData();
    std::fill(pixels.begin(), pixels.end(), Color32(0, 0, 0, 0));
    shelves_.clear();
    // Leaves the bottom texel row empty as padding.
    top_ = kPadding;
    invalidated_ = true;
    dirty_ = true;
}

bool GlyphAtlas::TakeInvalidated() {
    const bool was = invalidated_;
    invalidated_ = false;
    return was;
}

void GlyphAtlas::Apply() {
    if (!dirty_) return;
    dirty_ = false;
    texture_->Apply();
}

}  // namespace engine::ui
