/*
 * Sizes a tree of groups and entries recorded as a flat root, one axis at a time: needs are summed
 * from the leaves up, then space is handed out from the root down. Widths are finished before
 * heights, because wrapped text only has a height once its width is known. A scroll view breaks
 * this order, since its content is measured and placed on its own after the view has both
 * dimensions. Results are written into the rect fields of the groups and entries, and caller
 * options are folded into the needs whenever these are recomputed.
 */
#include "engine/imgui/gui_layout.h"

#include <algorithm>

#include "engine/imgui/gui.h"

namespace engine::gui_layout {
namespace {

// Works in place on the root it refers to, and adds no groups, so references taken through G stay
// good across the recursion.
class Layouter {
public:
    explicit Layouter(LayoutRoot& root) : r_(root) {}

    // Group 0 is the root and takes the whole area, whatever its content needs. The four steps
    // cannot be reordered: each reads what the one before it wrote.
    void Run(const Rect& area) {
        CalcW(0);
        SetW(0, area.x, area.width);
        CalcH(0);
        SetH(0, area.y, area.height);
    }

private:
    Group& G(int i) { return r_.groups[static_cast<std::size_t>(i)]; }

    // Goes depth first, so a child group has its totals before they are copied into the entry that
    // holds it. Entries without a child are not changed here, so their sizes and width options
    // must already be in place.
    void CalcW(int gi) {
        for (Entry& e : G(gi).entries) {
            if (e.child < 0) continue;
            CalcW(e.child);
            Group& c = G(e.child);
            if (e.scroll) {
                // A view may shrink below its content, so the content's minimum width is not
                // passed up.
                e.minW = 0;
                e.natW = c.natW;
                e.stretchW = true;
            } else {
                e.minW = c.minW;
                e.natW = c.natW;
                e.stretchW = c.stretchW;
            }
            e.maxW = kInf;
            ApplyOptions(e);
        }
        Group& g = G(gi);
        float mn = 0, nat = 0;
        bool stretch = false;
        for (const Entry& e : g.entries) {
            const float m = static_cast<float>(e.margin.horizontal());
            // A row adds widths and a column takes the widest. Entries of 30 and 50 with 4 of
            // margin each and 10 of group padding need 98 as a row and 64 as a column.
            if (g.horizontal) {
                mn += e.minW + m;
                nat += e.natW + m;
            } else {
                mn = std::max(mn, e.minW + m);
                nat = std::max(nat, e.natW + m);
            }
            stretch = stretch || e.stretchW;
        }
        g.minW = mn + static_cast<float>(g.padding.horizontal());
        g.natW = nat + static_cast<float>(g.padding.horizontal());
        g.stretchW = stretch;
    }

    void SetW(int gi, float x, float width) {
        Group& g = G(gi);
        g.rect.x = x;
        g.rect.width = width;
        const float inner = std::max(0.0f, width - static_cast<float>(g.padding.horizontal()));
        const float left = x + static_cast<float>(g.padding.left);
        if (!g.horizontal) {
            for (Entry& e : g.entries) {
                const float room = std::max(0.0f, inner - static_cast<float>(e.margin.horizontal()));
                float w = e.stretchW ? room : std::min(e.natW, room);
                // The minimum is applied last and so beats the maximum, but it is capped by the
                // room: a minimum of 100 in a room of 80 gives 80.
                w = std::max(std::min(w, e.maxW), std::min(e.minW, room));
                e.rect.x = left + static_cast<float>(e.margin.left);
                e.rect.width = w;
            }
        } else {
            float total = 0, shrinkable = 0;
            int stretchers = 0;
            for (const Entry& e : g.entries) {
                total += e.natW + static_cast<float>(e.margin.horizontal());
                shrinkable += std::max(0.0f, e.natW - e.minW);
                if (e.stretchW && e.natW < e.maxW) ++stretchers;
            }
            const float extra = inner - total;
            float pen = left;
            for (Entry& e : g.entries) {
                float w = e.natW;
                if (extra < 0 && shrinkable > 0) {
                    // Each entry gives up width in proportion to its slack above its minimum. When
                    // 30 is lacking and the slacks are 40 and 20, they lose 20 and 10. The cap at
                    // the total slack keeps entries from going below their minimum, so a row that
                    // is still too wide overflows.
                    w -= std::min(-extra, shrinkable) * (std::max(0.0f, e.natW - e.minW) / shrinkable);
                } else if (extra > 0 && stretchers > 0 && e.stretchW) {
                    // Equal shares, with no second round for what a capped entry cannot take. With
                    // 60 spare and two stretchers of 40, one limited to 50, the widths become 50
                    // and 70 and 20 stays unused.
                    w = std::min(e.maxW, w + extra / static_cast<float>(stretchers));
                }
                pen += static_cast<float>(e.margin.left);
                e.rect.x = pen;
                e.rect.width = std::max(0.0f, w);
                pen += e.rect.width + static_cast<float>(e.margin.right);
            }
        }
        for (Entry& e : g.entries)
            if (e.child >= 0 && !e.scroll) SetW(e.child, e.rect.x, e.rect.width);
    }

    // Needs the widths from SetW. Child entries start again from their group's totals on each
    // call, so it can be repeated after a width change.
    void CalcH(int gi) {
        for (Entry& e : G(gi).entries) {
            if (e.child >= 0 && e.scroll) {
                // Its content's natural height, but it may shrink to nothing; the content itself
                // is laid out in SetH, once the view's size is known.
                CalcH(e.child);
                e.natH = G(e.child).natH + static_cast<float>(e.scrollPadding.vertical());
                e.minH = 0;
                e.stretchH = true;
                e.maxH = kInf;
                ApplyOptions(e);
            } else if (e.child >= 0) {
                CalcH(e.child);
                Group& c = G(e.child);
                e.minH = c.minH;
                e.natH = c.natH;
                e.stretchH = c.stretchH;
                e.maxH = kInf;
                ApplyOptions(e);
            } else if (e.wrapStyle && e.rect.width > 0) {
                // The minimum equals the natural height, so a column short of space does not
                // squeeze wrapped text.
                e.natH = e.minH = e.wrapStyle->CalcHeight(e.wrapText, e.rect.width);
                e.maxH = kInf;
                ApplyOptions(e);
            }
        }
        Group& g = G(gi);
        float mn = 0, nat = 0;
        bool stretch = false;
        for (const Entry& e : g.entries) {
            const float m = static_cast<float>(e.margin.vertical());
            if (g.horizontal) {
                mn = std::max(mn, e.minH + m);
                nat = std::max(nat, e.natH + m);
            } else {
                mn += e.minH + m;
                nat += e.natH + m;
            }
            stretch = stretch || e.stretchH;
        }
        g.minH = mn + static_cast<float>(g.padding.vertical());
        g.natH = nat + static_cast<float>(g.padding.vertical());
        g.stretchH = stretch;
    }

    void SetH(int gi, float y, float height) {
        Group& g = G(gi);
        g.rect.y = y;
        g.rect.height = height;
        const float inner = std::max(0.0f, height - static_cast<float>(g.padding.vertical()));
        const float top = y + static_cast<float>(g.padding.top);
        if (g.horizontal) {
            for (Entry& e : g.entries) {
                const float room = std::max(0.0f, inner - static_cast<float>(e.margin.vertical()));
                // Without stretch the natural height stands even when the row is lower, so such an
                // entry can reach past the row's bottom.
                float h = e.stretchH ? std::min(room, e.maxH) : e.natH;
                e.rect.y = top + static_cast<float>(e.margin.top);
                e.rect.height = std::max(h, 0.0f);
            }
        } else {
            float total = 0, shrinkable = 0;
            int stretchers = 0;
            for (const Entry& e : g.entries) {
                total += e.natH + static_cast<float>(e.margin.vertical());
                shrinkable += std::max(0.0f, e.natH - e.minH);
                if (e.stretchH && e.natH < e.maxH) ++stretchers;
            }
            const float extra = inner - total;
            float pen = top;
            for (Entry& e : g.entries) {
                float h = e.natH;
                if (extra < 0 && shrinkable > 0) {
                    h -= std::min(-extra, shrinkable) * (std::max(0.0f, e.natH - e.minH) / shrinkable);
                } else if (extra > 0 && stretchers > 0 && e.stretchH) {
                    h = std::min(e.maxH, h + extra / static_cast<float>(stretchers));
                }
                pen += static_cast<float>(e.margin.top);
                e.rect.y = pen;
                e.rect.height = std::max(0.0f, h);
                pen += e.rect.height + static_cast<float>(e.margin.bottom);
            }
        }
        for (Entry& e : g.entries) {
            if (e.child < 0) continue;
            if (e.scroll) {
                LayoutScrollContent(e);
            } else {
                SetH(e.child, e.rect.y, e.rect.height);
            }
        }
    }

    // A scroll view's content: as wide as the view (less the scroll bar when it is taller than
    // the view), as high as it needs, from the content's own origin.
    void LayoutScrollContent(Entry& e) {
        const float bar = ScrollBarWidth();
        float width = std::max(0.0f, e.rect.width - static_cast<float>(e.scrollPadding.horizontal()));
        const float height = std::max(0.0f, e.rect.height - static_cast<float>(e.scrollPadding.vertical()));
        SetW(e.child, 0, width);
        // Heights measured before this point did not use the content's final widths, so they are
        // taken again here.
        CalcH(e.child);
        // The bar's width is taken off only if some width remains. A view 200 wide with a bar of
        // 15 lays its content out again at 185, and the heights follow because narrower text may
        // wrap onto more lines.
        if (G(e.child).natH > height && width > bar) {
            width -= bar;
            SetW(e.child, 0, width);
            CalcH(e.child);
        }
        SetH(e.child, 0, std::max(G(e.child).natH, 0.0f));
    }

private:
    LayoutRoot& r_;
};

}  // namespace

// Unset options are 0 for minimum and fixed sizes, kInf for maximums and a negative number for
// expand. Applying the same options twice gives the same result, which matters because both the
// width and the height pass call this for child entries.
void ApplyOptions(Entry& e) {
    if (e.optMinW > 0) {
        e.minW = std::max(e.minW, e.optMinW);
        e.natW = std::max(e.natW, e.optMinW);
    }
    // Coming after the minimum, the maximum wins a conflict: a natural width of 80 with a minimum
    // of 120 and a maximum of 100 ends at 100.
    if (e.optMaxW < kInf) {
        e.maxW = e.optMaxW;
        e.natW = std::min(e.natW, e.optMaxW);
        e.minW = std::min(e.minW, e.optMaxW);
    }
    if (e.optMinH > 0) {
        e.minH = std::max(e.minH, e.optMinH);
        e.natH = std::max(e.natH, e.optMinH);
    }
    if (e.optMaxH < kInf) {
        e.maxH = e.optMaxH;
        e.natH = std::min(e.natH, e.optMaxH);
        e.minH = std::min(e.minH, e.optMaxH);
    }
    if (e.fixW > 0) {
        e.minW = e.natW = e.maxW = e.fixW;
        e.stretchW = false;
    }
    if (e.fixH > 0) {
        e.minH = e.natH = e.maxH = e.fixH;
        e.stretchH = false;
    }
    // An explicit expand overrides the stretch inherited from the content, in either direction,
    // but a fixed size overrides expand.
    if (e.expandW >= 0 && e.fixW <= 0) e.stretchW = e.expandW == 1;
    if (e.expandH >= 0 && e.fixH <= 0) e.stretchH = e.expandH == 1;
}

void Run(LayoutRoot& root, const Rect& area) { Layouter(root).Run(area); }

// Read from the current skin on each call, with 15 pixels used when the skin sets no positive
// width.
float ScrollBarWidth() {
    const float w = GUI::skin().verticalScrollbar.fixedWidth;
    return w > 0 ? w : 15.0f;
}

}  // namespace engine::gui_layout
