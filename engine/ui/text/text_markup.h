#pragma once
// The rich-text tags the text generator understands: <b>, <i>, <size=N> and <color=V> with their
// closing tags. Tags that are not well formed stay in the text as typed.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text/font_types.h"
#include "engine/ui/text/utf8.h"

namespace engine::ui {

struct StyledChar {
    char32_t value = 0;
    std::int32_t utf16Index = 0;  // where the character starts in the text as set
    FontStyle style = FontStyle::Normal;
    int size = 0;           // 0: the base size of the layout
    bool hasColor = false;  // false: the layout's colour
    Color32 color;
};

// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name ("red", "lightblue", ...).
std::optional<Color32> ParseMarkupColor(std::string_view value);

// Characters of `text` with the style the tags give them; the tags themselves are left out.
// With `richText` off every character is kept as typed.
void ParseMarkup(std::span<const CodePoint> text, bool richText, std::vector<StyledChar>& out);

}  // namespace engine::ui
