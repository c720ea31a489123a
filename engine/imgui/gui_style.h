#pragma once
// Styles and the skin of the immediate-mode GUI. A style is a plain value: copying one and
// changing the copy leaves the original alone, so a tool can derive its own styles from the skin.
#include <string>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/ui/text_anchor.h"

namespace engine {

using ui::TextAnchor;

enum class TextClipping { Overflow, Clip };

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

struct GUIStyleState {
    Color textColor{0.9f, 0.9f, 0.9f, 1};
    Color background{0, 0, 0, 0};  // alpha 0: no background drawn
};

class GUIStyle {
public:
    std::string name;
    GUIStyleState normal;
    GUIStyleState onNormal;  // a toggle that is on
    RectOffset padding;
    RectOffset margin;
    int fontSize = 0;  // 0: the skin's default size
    bool wordWrap = false;
    TextClipping clipping = TextClipping::Overflow;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float fixedWidth = 0;  // 0: not fixed
    float fixedHeight = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;
    int checkWidth = 0;  // toggles: room for the check mark before the text

    static constexpr int kDefaultFontSize = 14;
    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }

    // Size of the text with padding, on one line (or wrapped nowhere).
    Vector2 CalcSize(std::string_view text) const;
    // Height of the text with padding when it is `width` wide (wrapped when wordWrap is on).
    float CalcHeight(std::string_view text, float width) const;

    // A style with no background, no padding or margin: the "none" style.
    static const GUIStyle& none();
};

struct GUISkin {
    GUIStyle box, button, toggle, label, textField, textArea, window;
    GUIStyle verticalScrollbar, verticalScrollbarThumb;
    GUIStyle scrollView;

    // The skin's style of that name ("Box", "Button", ... in any case); the label style when
    // none matches.
    const GUIStyle& GetStyle(std::string_view styleName) const;

    // The engine's default look.
    static GUISkin MakeDefault();
};

}  // namespace engine
