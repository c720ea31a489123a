#pragma once
// The texture a font's glyphs are packed into, shelf by shelf. It doubles when a glyph no longer
// fits, up to a limit; past that the owner clears it and packs what it needs again.
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/texture2d.h"
#include "engine/ui/text/font_face.h"

namespace engine::ui {

struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;  // texels, y from the bottom row
};

class GlyphAtlas {
public:
    GlyphAtlas(int initialSize, int maxSize);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    int maxSize() const { return maxSize_; }

    // Packs and copies the bitmap; null when it does not fit even at the largest size.
    std::optional<AtlasRect> Add(const GlyphBitmap& bitmap);
    // Empties the texture (keeping its size).
    void Clear();
    // True once since the last call when the texture's size changed or it was cleared, so
    // coordinates handed out before are no longer valid.
    bool TakeInvalidated();
    // Marks written texels for upload.
    void Apply();

private:
    struct Shelf {
        int y, height, x;
    };
    bool Grow();

    std::shared_ptr<Texture2D> texture_;
    int maxSize_;
    std::vector<Shelf> shelves_;
    int top_ = 1;
    bool invalidated_ = false;
    bool dirty_ = false;
};

}  // namespace engine::ui
