#pragma once
// What a font hands out about one character: its box around the pen, its advance and where it
// sits in the font's atlas.
#include "engine/core/math.h"

namespace engine::ui {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

constexpr FontStyle CombineStyle(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}
constexpr bool IsBold(FontStyle s) { return (static_cast<int>(s) & 1) != 0; }
constexpr bool IsItalic(FontStyle s) { return (static_cast<int>(s) & 2) != 0; }

struct CharacterInfo {
    char32_t index = 0;  // the character
    int size = 0;        // pixel size it was requested at
    FontStyle style = FontStyle::Normal;
    // Pixels around the pen on the baseline, y up; the advance rounded to whole pixels.
    int advance = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Atlas coordinates of the glyph box's corners.
    Vector2 uvBottomLeft, uvBottomRight, uvTopRight, uvTopLeft;
    // A colour bitmap (emoji): its texels carry their own colour.
    bool colored = false;

    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
    int bearing() const { return minX; }
};

}  // namespace engine::ui
