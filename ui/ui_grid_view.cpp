/*
 * Places and recycles the cells of a scrolling grid and exposes the component to scene data and
 * Lua. Start finds the scroll view and measures the template; ReBuild then works out how many
 * lines to keep, creates cells through SetChildCount and subscribes to scrolling. Scroll events
 * and count changes both lead to UpdateRectItem, which compares the cells' names with the index
 * range in view and gives spare cells to the missing indexes. A changed view port or alignment
 * reaches the line count and start position only through another ReBuild.
 */
#include "ui/ui_grid_view.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <string>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/data/instantiate.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace hall {

using engine::Vector2;
using engine::Vector3;
using engine::ui::AsRect;
using engine::ui::RectTransform;

namespace {

// A cell's data index from its name; false for a name that is not a whole decimal number.
bool IndexFromName(const std::string& name, int& out) {
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, out);
    // from_chars stops at the first character that does not fit, so p == end is what rejects a
    // name like "12a". A name like "-3" does parse; the range check in UpdateRectItem sorts it
    // out.
    return ec == std::errc{} && p == end && !name.empty();
}

}  // namespace

// Null is ignored and the old template stays. The pivot goes to the top left corner because
// CellPosition gives the place of that corner, and the size is measured once here, so a template
// resized later has to be set again. Existing cells are not touched.
void UIGridView::SetItem(engine::GameObject* child) {
    if (!child) return;
    item = child;
    if (auto* r = AsRect(child->transform())) {
        r->set_pivot({0, 1});
        itemSize_ = r->rect().size();
    }
}

void UIGridView::SetViewPort(Vector2 port) {
    // Compares squared lengths, so a move of less than 0.00001 units counts as no change.
    if ((port - viewPort).sqrMagnitude() < 1e-10f) return;
    viewPort = port;
}

void UIGridView::Start() {
    // ReBuild and SetChildCount multiply and divide by the line length, so a zero left in the
    // scene data becomes a single column or row.
    if (maxPerLine == 0) maxPerLine = 1;
    items_.clear();
    contains_.clear();
    outOfContains_.clear();
    auto* scroll = gameObject()->GetComponent<engine::ui::ScrollRect>();
    scrollRect_ = scroll;
    content_ = scroll ? scroll->content() : nullptr;
    if (!content_) return;
    // Scene data fills item directly, without SetItem, so the template has not been measured yet.
    // ReBuild needs that size.
    if (item) SetItem(item.get());
    // With anchors and pivot at the top left, the anchored position is the scroll distance itself:
    // y grows as the list scrolls down, x falls as it scrolls right. GetCurLineIndex and the
    // limits in SetChildCount count on these signs.
    content_->set_anchorMin({0, 1});
    content_->set_anchorMax({0, 1});
    content_->set_pivot({0, 1});
    ReBuild();
}

Vector2 UIGridView::CellPosition(int i) const {
    int perLine = maxPerLine > 0 ? maxPerLine : 1;
    float line = static_cast<float>(i / perLine), place = static_cast<float>(i % perLine);
    if (arrangement == static_cast<int>(Arrangement::Vertical))
        return {startPos_.x + place * (itemSize_.x + columuSpace), startPos_.y - line * (itemSize_.y + rowSpace)};
    return {startPos_.x + line * (itemSize_.x + columuSpace), startPos_.y - place * (itemSize_.y + rowSpace)};
}

// Needs the scroll view, content and template that Start looks up, and does nothing without them.
// The order matters: line count and start position come first, because SetChildCount uses both to
// create and place cells. The list ends up scrolled back to its first line.
void UIGridView::ReBuild() {
    if (!scrollRect_ || !content_ || !item) return;
    const bool vertical = arrangement == static_cast<int>(Arrangement::Vertical);
    const bool horizontal = arrangement == static_cast<int>(Arrangement::Horizontal);
    // A template without length along the scroll direction would need endless cells.
    if ((vertical && itemSize_.y <= 0) || (horizontal && itemSize_.x <= 0)) {
        engine::Debug::LogError("UIGridView: the cell template has no size along the scroll direction");
        return;
    }
    ResetChildren();
    const float perLine = static_cast<float>(maxPerLine);
    if (vertical) {
        // One line more than fits, since a partly scrolled view shows a piece of a line at both
        // ends. A view 400 high with cells 150 high gives 3 + 1 = 4 lines.
        totalCount_ = static_cast<int>(std::ceil(viewPort.y / itemSize_.y)) + 1;
        startPos_.y = -marginTop;
        switch (horizontalAlign) {
            case 0: startPos_.x = marginLeft; break;
            case 1:
                // Centres the whole block of cells: in a view 500 wide, three cells of 100 with
                // spaces of 10 take 320, so the first starts at 250 - 160 = 90.
                startPos_.x = viewPort.x * 0.5f - (itemSize_.x * perLine + columuSpace * (perLine - 1)) * 0.5f;
                break;
            case 2: startPos_.x = viewPort.x - marginRight - itemSize_.x * perLine - columuSpace * (perLine - 1); break;
            default: startPos_.x = 0;
        }
    } else if (horizontal) {
        totalCount_ = static_cast<int>(std::ceil(viewPort.x / itemSize_.x)) + 1;
        startPos_.x = marginLeft;
        switch (verticalAlign) {
            case 0: startPos_.y = -marginTop; break;
            case 1:
                // Same centring as for columns, negated because y runs downwards from the top
                // edge.
                startPos_.y = -(viewPort.y * 0.5f - (itemSize_.y * perLine + rowSpace * (perLine - 1)) * 0.5f);
                break;
            case 2:
                startPos_.y = -(viewPort.y - marginBottom - itemSize_.y * perLine - rowSpace * (perLine - 1));
                break;
            default: startPos_.y = 0;
        }
    } else {
        // An arrangement value outside the enum shows nothing: with no lines, SetChildCount only
        // stores the count.
        totalCount_ = 0;
    }
    SetChildCount(childCount, false);
    BackTop();
    // Clearing first keeps repeated rebuilds from adding OnValueChanged several times. Listeners
    // that other code put on this event go too, so they have to be added after the rebuild.
    scrollRect_->onValueChanged.RemoveAllListeners();
    scrollRect_->onValueChanged.AddListener(
        engine::ui::ScrollRect::ScrollRectEvent::Listener::Bind<&UIGridView::OnValueChanged>(this));
}

// Stores the count, grows the pool if needed, resizes the content and refills the visible cells.
// The second argument has no effect, as the refill at the end is always forced. The pool never
// shrinks here; surplus cells are switched off by UpdateRectItem.
void UIGridView::SetChildCount(int value, bool /*forceRender*/) {
    childCount = std::max(value, 0);
    // Before a successful ReBuild there is no line count, so the number is only kept; ReBuild
    // passes it in again.
    if (totalCount_ <= 0) return;
    // Cells are limited by the view, not by the data: 100 items with 4 lines of 3 need 12 cells,
    // while 5 items need 5.
    const int n = std::min(value, totalCount_ * maxPerLine);
    while (static_cast<int>(items_.size()) < n) {
        int k = static_cast<int>(items_.size());
        RectTransform* cell = CreateItem(k);
        if (!cell) break;
        Vector2 p = CellPosition(k);
        // The new cell is already named k, so UpdateRectItem may take it as showing that index and
        // would then not move it. It has to be placed here.
        cell->set_localPosition({p.x, p.y, 0});
    }
    if (!content_) return;
    // A partly filled last line still takes full length: 10 items at 3 per line make 4 lines. With
    // cells 50 high and 5 apart, and no margins, the height is 4 * 50 + 3 * 5 = 215.
    const float lines = std::ceil(static_cast<float>(childCount) / static_cast<float>(maxPerLine));
    if (arrangement != static_cast<int>(Arrangement::Horizontal)) {
        float height = marginTop + marginBottom + itemSize_.y * lines + rowSpace * (lines - 1);
        content_->set_sizeDelta({viewPort.x, height});
        Vector2 a = content_->anchoredPosition();
        // A list that got shorter could leave the view scrolled past its end. At height 215 in a
        // view of 100, y is brought back to at most 115.
        if (height > viewPort.y && a.y > height - viewPort.y)
            content_->set_anchoredPosition({a.x, height - viewPort.y});
    } else {
        float width = marginLeft + marginRight + itemSize_.x * lines + columuSpace * (lines - 1);
        content_->set_sizeDelta({width, viewPort.y});
        Vector2 a = content_->anchoredPosition();
        if (width > viewPort.x && a.x < viewPort.x - width) content_->set_anchoredPosition({viewPort.x - width, a.y});
    }
    // Forced because the data behind an index may have changed even when the same indexes stay in
    // view.
    UpdateRectItem(GetCurLineIndex(), true);
}

// The index is only checked, not used as a position: the count grows by one and the visible cells
// are refilled. The fill handler runs inside this call, so the script's data must already hold the
// new entry.
void UIGridView::AddChild(int index) {
    if (index >= 0) SetChildCount(childCount + 1);
}

// Works like AddChild, so the entry must be gone from the script's data before the call. An index
// outside the current count is ignored.
void UIGridView::RemoveChild(int index) {
    if (index >= 0 && index < childCount) SetChildCount(childCount - 1);
}

// Takes the content's existing child at this position if there is one, and clones the template
// otherwise, so cells switched off by ResetChildren are used again. Both callers pass the pool's
// size, which makes the index the new cell's slot. Null means no cell could be made, and the
// callers then stop their loops.
RectTransform* UIGridView::CreateItem(int index) {
    RectTransform* content = content_.get();
    if (!content) return nullptr;
    RectTransform* cell = nullptr;
    if (index < content->childCount()) {
        cell = AsRect(content->GetChild(index));
    } else if (item) {
        engine::GameObject* copy = engine::Instantiate(item.get(), content, true);
        copy->transform()->set_localScale({1, 1, 1});
        cell = AsRect(copy->transform());
    }
    if (!cell) return nullptr;
    cell->gameObject()->set_name(std::to_string(index));
    items_.emplace_back(cell);
    return cell;
}

// Empties the pool but only switches the objects off. They stay under the content for CreateItem
// to pick up.
void UIGridView::ResetChildren() {
    items_.clear();
    if (RectTransform* content = content_.get())
        for (int i = 0; i < content->childCount(); ++i) content->GetChild(i)->gameObject()->SetActive(false);
}

int UIGridView::GetCurLineIndex() const {
    RectTransform* content = content_.get();
    if (!content) return 0;
    if (arrangement == static_cast<int>(Arrangement::Vertical)) {
        float pitch = rowSpace + itemSize_.y;
        if (pitch <= 0) return 0;
        float y = content->anchoredPosition().y;
        float v = y > -0.1f ? std::abs(y) : std::abs(-0.1f - marginTop);
        return static_cast<int>(std::floor(v / pitch));
    }
    if (arrangement == static_cast<int>(Arrangement::Horizontal)) {
        float pitch = columuSpace + itemSize_.x;
        if (pitch <= 0) return 0;
        float x = content->anchoredPosition().x;
        float v = x < 0.1f ? std::abs(x) : std::abs(0.1f - marginLeft);
        return static_cast<int>(std::floor(v / pitch));
    }
    return 0;
}

// The cell is already active, placed and named when the handler runs. The handler is called in the
// middle of UpdateRectItem's loop, so it must not call grid methods that update the cells again.
void UIGridView::Fill(RectTransform* cell, int index) {
    if (handle_) handle_(cell, index);
}

void UIGridView::UpdateRectItem(int curLineIndex, bool forceRender) {
    // BackBottom passes a negative line when the data has fewer lines than the view; the cells are
    // then left as they are.
    if (curLineIndex < 0) return;
    startIndex_ = curLineIndex * maxPerLine;
    endIndex_ = std::min((curLineIndex + totalCount_) * maxPerLine, childCount);
    // Data index -> slot over the shown range only (-1: no cell shows it yet).
    const int span = std::max(endIndex_ - startIndex_, 0);
    contains_.assign(static_cast<std::size_t>(span), -1);
    outOfContains_.clear();
    // Cells destroyed from outside leave the pool.
    std::erase_if(items_, [](const engine::Ref<RectTransform>& c) { return !c.get(); });
    for (int slot = 0; slot < static_cast<int>(items_.size()); ++slot) {
        RectTransform* cell = items_[static_cast<std::size_t>(slot)].get();
        int index = 0;
        // A cell renamed from outside no longer shows a known index: it is free.
        bool named = IndexFromName(cell->gameObject()->name(), index);
        // The range tests must come before the lookup, which would otherwise read outside
        // contains_. The lookup itself makes the second of two cells with the same name a free
        // one.
        if (!named || index < startIndex_ || index >= endIndex_ ||
            contains_[static_cast<std::size_t>(index - startIndex_)] >= 0) {
            outOfContains_.push_back(slot);
            cell->gameObject()->SetActive(false);
        } else {
            cell->gameObject()->SetActive(true);
            contains_[static_cast<std::size_t>(index - startIndex_)] = slot;
        }
    }
    std::size_t nextFree = 0;
    for (int i = startIndex_; i < endIndex_; ++i) {
        int slot = contains_[static_cast<std::size_t>(i - startIndex_)];
        if (slot < 0) {
            RectTransform* cell = nullptr;
            if (nextFree < outOfContains_.size()) {
                cell = items_[static_cast<std::size_t>(outOfContains_[nextFree++])].get();
            } else {
                // More indexes in view than cells (the line length grew without a rebuild): one more cell.
                cell = CreateItem(static_cast<int>(items_.size()));
                if (!cell) break;
            }
            cell->gameObject()->SetActive(true);
            Vector2 p = CellPosition(i);
            cell->set_localPosition({p.x, p.y, 0});
            cell->gameObject()->set_name(std::to_string(i));
            Fill(cell, i);
        } else if (forceRender) {
            Fill(items_[static_cast<std::size_t>(slot)].get(), i);
        }
    }
    // What remains are the slots that are still switched off.
    outOfContains_.erase(outOfContains_.begin(), outOfContains_.begin() + static_cast<std::ptrdiff_t>(nextFree));
    scrollLineIndex_ = curLineIndex;
}

// Scrolling within one line changes no indexes, so work is done only when the first line differs
// from the last one shown.
void UIGridView::OnValueChanged(Vector2) {
    int line = GetCurLineIndex();
    if (line != scrollLineIndex_) UpdateRectItem(line, false);
}

void UIGridView::OnDestroy() {
    // The scroll view may outlive the grid (the grid alone can be removed).
    if (auto* scroll = scrollRect_.get())
        scroll->onValueChanged.RemoveListener(
            engine::ui::ScrollRect::ScrollRectEvent::Listener::Bind<&UIGridView::OnValueChanged>(this));
}

void UIGridView::BackTop() {
    if (RectTransform* content = content_.get()) content->set_localPosition({0, 0, 0});
    // Updates at once instead of relying on a scroll event, and forced, so this also serves as a
    // full refresh.
    UpdateRectItem(0, true);
}

void UIGridView::BackBottom() {
    RectTransform* content = content_.get();
    if (!content) return;
    Vector2 size = content->rect().size();
    if (arrangement == static_cast<int>(Arrangement::Vertical))
        content->set_localPosition({0, size.y - viewPort.y, 0});
    else
        content->set_localPosition({viewPort.x - size.x, 0, 0});
    int lines = static_cast<int>(std::ceil(static_cast<float>(childCount) / static_cast<float>(maxPerLine)));
    UpdateRectItem(lines - totalCount_ + 1, true);
}

// Some properties come in pairs that differ: "childCount" only stores the number, with negatives
// raised to 0, while "ChildCount" also updates content and cells. Likewise "item" swaps the
// reference alone, and "Child" goes through SetItem and measures the template.
// AddChangeItemListener keeps a single handler, so a second call replaces the first.
void BindUIGridView(lua::State& s) {
    using G = UIGridView;
    lua::ClassBuilder<G>(s, "UIGridView")
        .base<engine::Behaviour>()
        .func("AddChangeItemListener", [](G& g, G::ChangeItemHandle h) { g.AddChangeItemListener(std::move(h)); })
        .func("SetItem", [](G& g, engine::GameObject* child) { g.SetItem(child); })
        .func("SetChildCount", [](G& g, int v, bool force) { g.SetChildCount(v, force); })
        .func("AddChild", [](G& g, int i) { g.AddChild(i); })
        .func("RemoveChild", [](G& g, int i) { g.RemoveChild(i); })
        .func("ReBuild", [](G& g) { g.ReBuild(); })
        .func("SetViewPort", [](G& g, Vector2 v) { g.SetViewPort(v); })
        .func("SetMaxPerLine", [](G& g, int m) { g.SetMaxPerLine(m); })
        .func("SetArrangement", [](G& g, int a) { g.SetArrangement(a); })
        .func("SetHorizontal", [](G& g, int h) { g.SetHorizontal(h); })
        .func("SetVerticle", [](G& g, int v) { g.SetVerticle(v); })
        .func("BackTop", [](G& g) { g.BackTop(); })
        .func("BackBottom", [](G& g) { g.BackBottom(); })
        .func("RefreshViewItem", [](G& g) { g.RefreshViewItem(); })
        .prop("arrangement", &G::arrangement)
        .prop("horizontalAlign", &G::horizontalAlign)
        .prop("verticalAlign", &G::verticalAlign)
        .prop("viewPort", &G::viewPort)
        .prop("rowSpace", &G::rowSpace)
        .prop("columuSpace", &G::columuSpace)
        .prop("marginTop", &G::marginTop)
        .prop("marginBottom", &G::marginBottom)
        .prop("marginLeft", &G::marginLeft)
        .prop("marginRight", &G::marginRight)
        .prop("maxPerLine", &G::maxPerLine)
        .prop(
            "childCount", [](G& g) { return g.childCount; }, [](G& g, int v) { g.childCount = std::max(v, 0); })
        .prop(
            "item", [](G& g) { return g.item.get(); }, [](G& g, engine::GameObject* go) { g.item = go; })
        .prop(
            "Child", [](G& g) { return g.Child(); }, [](G& g, engine::GameObject* go) { g.set_Child(go); })
        .prop(
            "ChildCount", [](G& g) { return g.ChildCount(); }, [](G& g, int v) { g.set_ChildCount(v); })
        .prop(
            "ViewPort", [](G& g) { return g.ViewPort(); }, [](G& g, Vector2 v) { g.SetViewPort(v); })
        .prop(
            "MaxPerLine", [](G& g) { return g.MaxPerLine(); }, [](G& g, int v) { g.SetMaxPerLine(v); });
    lua::EnumBuilder<G::Arrangement>(s, "UIGridView.Arrangement")
        .value("Horizontal", G::Arrangement::Horizontal)
        .value("Vertical", G::Arrangement::Vertical);
    lua::EnumBuilder<G::HorizontalAlign>(s, "UIGridView.HorizontalAlign")
        .value("Left", G::HorizontalAlign::Left)
        .value("Middle", G::HorizontalAlign::Middle)
        .value("Right", G::HorizontalAlign::Right);
    lua::EnumBuilder<G::VerticalAlign>(s, "UIGridView.VerticalAlign")
        .value("Top", G::VerticalAlign::Top)
        .value("Middle", G::VerticalAlign::Middle)
        .value("Bottom", G::VerticalAlign::Bottom);
}

// Can be called repeatedly; the flag lets only the first call register. The strings are the keys
// used by scene data, so renaming one cuts off values saved under the old name. Measured and
// derived state is left out because Start and ReBuild work it out again.
void RegisterUIGridViewType() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::Instance()
            .Register<UIGridView>("UIGridView")
            .base<engine::Behaviour>()
            .field("arrangement", &UIGridView::arrangement)
            .field("horizontalAlign", &UIGridView::horizontalAlign)
            .field("verticalAlign", &UIGridView::verticalAlign)
            .field("viewPort", &UIGridView::viewPort)
            .field("rowSpace", &UIGridView::rowSpace)
            .field("columuSpace", &UIGridView::columuSpace)
            .field("marginTop", &UIGridView::marginTop)
            .field("marginBottom", &UIGridView::marginBottom)
            .field("marginLeft", &UIGridView::marginLeft)
            .field("marginRight", &UIGridView::marginRight)
            .field("maxPerLine", &UIGridView::maxPerLine)
            .field("childCount", &UIGridView::childCount)
            .field("item", &UIGridView::item);
    });
}

}  // namespace hall
