/*
 * Turns text into control sizes, looks up a skin's styles by name and builds the default skin.
 * Both size methods ask gui_text for the bare text size at the style's effective font size, then
 * add the padding. They differ in wrapping: CalcSize measures unwrapped text, while CalcHeight
 * wraps to a given width when the style allows it.
 */
#include "engine/imgui/gui_style.h"

#include <algorithm>
#include <cctype>

#include "engine/imgui/gui_text.h"

namespace engine {

// Passes a wrap width of 0, so wordWrap has no effect here. A toggle of the default skin with text
// 50 wide comes to 50 + 8 padding + 18 check mark = 76.
Vector2 GUIStyle::CalcSize(std::string_view text) const {
    Vector2 t = gui_text::Measure(text, effectiveFontSize(), 0);
    Vector2 s{t.x + static_cast<float>(padding.horizontal() + checkWidth),
              t.y + static_cast<float>(padding.vertical())};
    // A fixed size replaces the whole sum, padding included, rather than just the text part.
    if (fixedWidth > 0) s.x = fixedWidth;
    if (fixedHeight > 0) s.y = fixedHeight;
    return s;
}

float GUIStyle::CalcHeight(std::string_view text, float width) const {
    if (fixedHeight > 0) return fixedHeight;
    const float inner = width - static_cast<float>(padding.horizontal() + checkWidth);
    // Measure takes a wrap width of 0 or less as no wrapping, so the lower bound of 1 keeps
    // wrapping on when padding uses up the width: a label 3 wide has 3 - 4 = -1 left and wraps at
    // 1.
    Vector2 t = gui_text::Measure(text, effectiveFontSize(), wordWrap ? std::max(1.0f, inner) : 0);
    return t.y + static_cast<float>(padding.vertical());
}

// Built on the first call and shared afterwards, so the returned reference stays valid until the
// program exits.
const GUIStyle& GUIStyle::none() {
    static const GUIStyle s = [] {
        GUIStyle n;
        n.name = "none";
        return n;
    }();
    return s;
}

const GUIStyle& GUISkin::GetStyle(std::string_view styleName) const {
    auto is = [styleName](std::string_view n) {
        // The four-iterator form also compares lengths, so "boxes" does not match "box". The casts
        // are needed because tolower is undefined for negative char values.
        return std::equal(styleName.begin(), styleName.end(), n.begin(), n.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    if (is("box")) return box;
    if (is("button")) return button;
    if (is("toggle")) return toggle;
    if (is("textfield")) return textField;
    if (is("textarea")) return textArea;
    if (is("window")) return window;
    if (is("verticalscrollbar")) return verticalScrollbar;
    if (is("verticalscrollbarthumb")) return verticalScrollbarThumb;
    if (is("scrollview")) return scrollView;
    // "label" has no test of its own and arrives here like any unknown name.
    return label;
}

GUISkin GUISkin::MakeDefault() {
    GUISkin s;
    const Color text{0.9f, 0.9f, 0.9f, 1};
    s.box.name = "box";
    s.box.normal = {text, {0.12f, 0.12f, 0.12f, 0.72f}};
    s.box.padding = {4, 4, 4, 4};
    s.box.margin = {4, 4, 4, 4};
    s.box.alignment = TextAnchor::UpperCenter;
    s.box.wordWrap = true;

    s.button.name = "button";
    s.button.normal = {text, {0.32f, 0.32f, 0.32f, 1}};
    // A fresh onNormal has a clear background, so without this copy a button drawn in its on state
    // would lose its fill.
    s.button.onNormal = s.button.normal;
    s.button.padding = {6, 6, 3, 3};
    s.button.margin = {4, 4, 3, 3};
    s.button.alignment = TextAnchor::MiddleCenter;

    s.toggle.name = "toggle";
    s.toggle.normal = {text, {0, 0, 0, 0}};
    s.toggle.onNormal = {text, {0.24f, 0.36f, 0.55f, 0.9f}};
    s.toggle.padding = {4, 4, 3, 3};
    s.toggle.margin = {4, 4, 2, 2};
    s.toggle.checkWidth = 18;
    s.toggle.alignment = TextAnchor::MiddleLeft;

    s.label.name = "label";
    s.label.normal = {text, {0, 0, 0, 0}};
    s.label.padding = {2, 2, 3, 3};
    s.label.margin = {4, 4, 2, 2};
    s.label.wordWrap = true;
    s.label.alignment = TextAnchor::MiddleLeft;

    s.textField.name = "textfield";
    s.textField.normal = {text, {0.07f, 0.07f, 0.07f, 1}};
    s.textField.padding = {4, 4, 3, 3};
    s.textField.margin = {4, 4, 2, 2};
    s.textField.clipping = TextClipping::Clip;
    s.textField.alignment = TextAnchor::MiddleLeft;

    // Copied once the text field is fully set up; later changes to textField in this function
    // would not reach the text area.
    s.textArea = s.textField;
    s.textArea.name = "textarea";
    s.textArea.wordWrap = true;
    s.textArea.alignment = TextAnchor::UpperLeft;

    s.window.name = "window";
    s.window.normal = {text, {0.18f, 0.18f, 0.18f, 0.94f}};
    // The order is left, right, top, bottom, so the 22 is room at the top and the vertical padding
    // is 28.
    s.window.padding = {6, 6, 22, 6};
    s.window.alignment = TextAnchor::UpperCenter;

    s.verticalScrollbar.name = "verticalscrollbar";
    s.verticalScrollbar.normal = {text, {0.1f, 0.1f, 0.1f, 0.9f}};
    s.verticalScrollbar.fixedWidth = 15;
    s.verticalScrollbarThumb.name = "verticalscrollbarthumb";
    s.verticalScrollbarThumb.normal = {text, {0.5f, 0.5f, 0.5f, 1}};
    s.verticalScrollbarThumb.fixedWidth = 15;

    s.scrollView.name = "scrollview";
    return s;
}

}  // namespace engine
