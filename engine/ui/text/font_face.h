#pragma once
// One font file's face: FreeType rasterises its glyphs, HarfBuzz shapes runs with it. Outline
// faces render at any size; colour bitmap faces (emoji) are scaled from their one strike.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct hb_blob_t;
struct hb_font_t;
struct hb_buffer_t;

namespace engine::ui {

// A rendered glyph: rows top first, straight-alpha RGBA (white with coverage for outline glyphs).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // box of the bitmap around the pen, y up
    int advance = 0;        // whole pixels
    bool colored = false;
    std::vector<std::uint8_t> rgba;
};

struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;                     // index of the first character it draws in the shaped run
    float xAdvance = 0, xOffset = 0, yOffset = 0;  // pixels
};

struct FaceMetrics {
    float ascent = 0, descent = 0, lineHeight = 0;  // pixels; descent below zero
};

class FontFace {
public:
    // Null with `error` set when the bytes hold no usable face.
    static std::shared_ptr<FontFace> Load(std::shared_ptr<const std::vector<std::uint8_t>> bytes, int faceIndex,
                                          std::string& error);
    static std::shared_ptr<FontFace> LoadFile(const std::string& path, int faceIndex, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& familyName() const { return family_; }
    bool colorBitmaps() const { return colorBitmaps_; }
    // 0 when the face has no glyph for the character.
    std::uint32_t GlyphIndex(char32_t c) const;
    FaceMetrics MetricsAt(int pixelSize) const;

    // Shapes `chars` left to right at the pixel size; synthetic bold widens each advance as the
    // rendered glyph widens.
    void Shape(std::span<const char32_t> chars, int pixelSize, bool syntheticBold, std::vector<ShapedGlyph>& out);
    // False when FreeType cannot render it (the bitmap is then empty).
    bool Render(std::uint32_t glyph, int pixelSize, bool syntheticBold, bool syntheticItalic, GlyphBitmap& out);

private:
    FontFace() = default;
    // Takes the blob (the font file's bytes) over.
    static std::shared_ptr<FontFace> FromBlob(hb_blob_t* blob, int faceIndex, std::string& error);
    bool RenderColor(std::uint32_t glyph, int pixelSize, GlyphBitmap& out);

    hb_blob_t* blob_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    hb_buffer_t* hbBuffer_ = nullptr;
    std::string family_;
    bool colorBitmaps_ = false;
    int strikePpem_ = 0;
    int unitsPerEm_ = 1000;
};

}  // namespace engine::ui
