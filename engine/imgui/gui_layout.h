#pragma once
// The automatic layout of the immediate-mode GUI: what a Layout pass records (one entry per
// control or group, with natural, least and largest sizes and stretch flags) and how the
// rectangles are worked out from it: widths top-down, then heights once wrapped text knows its
// width; a scroll view's content is laid out within the view once the view's size is known.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/imgui/gui_style.h"

namespace engine::gui_layout {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Entry {
    float minW = 0, natW = 0, maxW = kInf, minH = 0, natH = 0, maxH = kInf;
    bool stretchW = false, stretchH = false;
    RectOffset margin;
    int child = -1;       // group index for a group or a scroll view
    bool scroll = false;  // the child is a scroll view's content
    RectOffset scrollPadding;
    float fixW = 0, fixH = 0, optMinW = 0, optMinH = 0, optMaxW = kInf, optMaxH = kInf;
    int expandW = -1, expandH = -1;
    const GUIStyle* wrapStyle = nullptr;  // height follows the width (wrapped text)
    std::string wrapText;
    Rect rect;
};

struct Group {
    bool horizontal = false;
    RectOffset padding;
    std::vector<Entry> entries;
    std::size_t cursor = 0;
    float minW = 0, natW = 0, minH = 0, natH = 0;
    bool stretchW = false, stretchH = false;
    Rect rect;
};

struct LayoutRoot {
    std::vector<Group> groups;
};

// Folds the layout options (fixed, least and largest sizes, expansion) into the entry's sizes.
void ApplyOptions(Entry& e);
// Lays out the root's groups (group 0 is the root) within `area`.
void Run(LayoutRoot& root, const Rect& area);
// Width of a vertical scroll bar in the current skin.
float ScrollBarWidth();

}  // namespace engine::gui_layout
