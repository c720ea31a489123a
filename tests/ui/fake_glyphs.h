#pragma once
// Glyph metrics that make layout numbers exact: every character advances 10 pixels (12 in bold)
// and reaches 3/4 of the size above the baseline and 1/4 below; the underscore is 4 pixels
// deep, so wires are 2 thick; the block glyph spans the whole unit square of UVs.
#include <string>
#include <vector>

#include "ui/rich_text_layout.h"

namespace ui_test {

struct FakeGlyphs : hall::RichTextGlyphSource {
    struct Request {
        std::u16string chars;
        int size;
        engine::ui::FontStyle style;
    };
    std::vector<Request> requests;

    void RequestCharacters(std::u16string_view c, int size, engine::ui::FontStyle style) override {
        requests.push_back({std::u16string(c), size, style});
    }
    void GetCharacterInfo(char32_t c, int size, engine::ui::FontStyle style, engine::ui::CharacterInfo& info) override {
        info = {};
        info.index = c;
        info.size = size;
        info.style = style;
        if (c == U'\n') return;
        info.advance = engine::ui::IsBold(style) ? 12 : 10;
        info.minX = 1;
        info.maxX = info.advance - 1;
        info.maxY = size * 3 / 4;
        info.minY = -(size / 4);
        if (c == U'_') {
            info.minY = -4;
            info.maxY = 0;
        }
        if (c == U'\u2587') {
            info.uvBottomLeft = {0, 0};
            info.uvTopRight = {1, 1};
        } else {
            info.uvBottomLeft = {0.1f, 0.2f};
            info.uvBottomRight = {0.3f, 0.2f};
            info.uvTopRight = {0.3f, 0.4f};
            info.uvTopLeft = {0.1f, 0.4f};
        }
    }
};

}  // namespace ui_test
