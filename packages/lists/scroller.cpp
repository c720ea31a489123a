/*
 * Turns the data source's count and lengths into a table of cell starts, then keeps views only for
 * the cells that the scroll position puts in view. A reload asks for all lengths, lays the cells
 * out and sets the position; scroll events and position changes then wrap a looping list and
 * refresh the views. Views that leave go to a recycled list, from which the data source can draw
 * when asked for new ones. Layout has to run before the position is set, since range and wrapping
 * depend on it.
 */
#include "packages/lists/scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "packages/lists/list_anchor.h"

namespace lists {

namespace ui = engine::ui;

void Scroller::Awake() {
    auto* s = gameObject()->GetComponent<ui::ScrollRect>();
    scroll_ = s;
    if (s)
        s->onValueChanged.AddListener(ui::ScrollRect::ScrollRectEvent::Listener::Make(
            {this, nullptr, 7}, [this](engine::Vector2 v) { OnScrolled(v); }));
}

void Scroller::OnDestroy() {
    // The lambda here is not the one added in Awake, so the key {this, nullptr, 7} must be the
    // same in both.
    if (auto* s = scroll_.get())
        s->onValueChanged.RemoveListener(
            ui::ScrollRect::ScrollRectEvent::Listener::Make({this, nullptr, 7}, [](engine::Vector2) {}));
}

float Scroller::ViewSize() const {
    ui::ScrollRect* s = scroll_.get();
    ui::RectTransform* view = s ? s->viewRect() : nullptr;
    if (!view) return 0;
    return Horizontal() ? view->rect().width : view->rect().height;
}

float Scroller::ScrollPosition() const {
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content()) return 0;
    engine::Vector2 a = s->content()->anchoredPosition();
    return Horizontal() ? -a.x : a.y;
}

float Scroller::ScrollSize() const {
    // The last cell brings no spacing after it: three cells of 100 with spacing 10 end at 320,
    // which leaves 120 to scroll in a view of 200.
    float total = starts_.empty() ? 0 : starts_.back() + sizes_.back();
    return std::max(total - ViewSize(), 0.0f);
}

float Scroller::CellStart(int cellIndex) const {
    if (cellIndex < 0 || cellIndex >= NumberOfCellIndexes()) return 0;
    return starts_[static_cast<std::size_t>(cellIndex)];
}

void Scroller::set_ScrollPosition(float position) {
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content() || !std::isfinite(position)) return;
    if (Looping()) {
        // Straight into the middle copy, however far off the place asked for is.
        position = setLength_ + std::fmod(position - setLength_, setLength_);
        // fmod keeps the sign, so a place before the middle copy needs one more length: with
        // copies of 330, position 100 gives 100 and then 430.
        if (position < setLength_) position += setLength_;
    } else {
        position = std::clamp(position, 0.0f, ScrollSize());
    }
    ui::RectTransform* c = s->content();
    engine::Vector2 a = c->anchoredPosition();
    c->set_anchoredPosition(Horizontal() ? engine::Vector2{-position, a.y} : engine::Vector2{a.x, position});
    WrapIntoMiddleCopy();
    Refresh();
}

CellView* Scroller::GetCellView(CellView* cellTemplate) {
    if (!cellTemplate) return nullptr;
    const std::string& id = cellTemplate->gameObject()->name();
    for (auto it = recycled_.begin(); it != recycled_.end(); ++it) {
        CellView* v = it->get();
        if (v && v->cellIdentifier == id) {
            // It comes back still switched off; Refresh sets its indexes and turns it on.
            recycled_.erase(it);
            return v;
        }
    }
    ui::ScrollRect* s = scroll_.get();
    engine::Transform* parent = s && s->content() ? s->content() : transform();
    engine::GameObject* copy = engine::Instantiate(cellTemplate->gameObject(), parent, false);
    auto* view = copy->GetComponent<CellView>();
    // The identifier is taken from the template, not the copy, so that the lookup above finds this
    // view once recycled.
    if (view) view->cellIdentifier = id;
    return view;
}

void Scroller::Layout() {
    const std::size_t n = dataSizes_.size();
    std::vector<float> dataStarts(n);
    float y = 0;
    for (std::size_t i = 0; i < n; ++i) {
        dataStarts[i] = y;
        // Spacing follows the last item too, so one copy's length holds the gap before the next
        // copy.
        y += dataSizes_[i] + spacing;
    }
    // A loop needs a copy before and after the one in view, and more copies when one is shorter
    // than the view.
    std::size_t copies = 1;
    setLength_ = 0;
    if (loop_ && n > 0 && y > 0) {
        setLength_ = y;
        // A view of 700 over a set of 330 needs ceil(2.12) + 2 = 5 copies; a view of 200 gets the
        // least, 3.
        copies = std::max<std::size_t>(3, static_cast<std::size_t>(std::ceil(ViewSize() / y)) + 2);
    }
    sizes_.resize(n * copies);
    starts_.resize(n * copies);
    for (std::size_t c = 0; c < n * copies; ++c) {
        sizes_[c] = dataSizes_[c % n];
        starts_[c] = static_cast<float>(c / n) * setLength_ + dataStarts[c % n];
    }
    float total = starts_.empty() ? 0 : starts_.back() + sizes_.back();
    ui::ScrollRect* s = scroll_.get();
    if (s && s->content()) {
        ui::RectTransform* c = s->content();
        AnchorToListStart(c, Horizontal());
        c->set_sizeDelta(Horizontal() ? engine::Vector2{total, 0} : engine::Vector2{0, total});
    }
}

void Scroller::ReloadData(float scrollPositionFactor) {
    // Refresh keeps views whose cell index is still in range, so without this old views would stay
    // over the new data.
    ClearActive();
    dataSizes_.clear();
    if (ui::ScrollRect* s = scroll_.get()) {
        // The list moves along its own direction only.
        s->horizontal = Horizontal();
        s->vertical = !Horizontal();
    }
    int count = delegate_ ? delegate_->GetNumberOfCells(this) : 0;
    if (count < 0) {
        engine::Debug::LogError("Scroller: the data source answered a negative number of cells (" +
                                std::to_string(count) + "); showing none");
        count = 0;
    }
    dataSizes_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        float size = delegate_->GetCellViewSize(this, i);
        dataSizes_.push_back(std::isfinite(size) && size > 0 ? size : 0.0f);
    }
    Layout();
    float f = std::clamp(scrollPositionFactor, 0.0f, 1.0f);
    if (Looping())
        set_ScrollPosition(setLength_ + f * std::max(setLength_ - ViewSize(), 0.0f));
    else
        set_ScrollPosition(f * ScrollSize());
}

int Scroller::FirstVisibleDataIndex(float& offsetInCell) const {
    offsetInCell = 0;
    if (starts_.empty()) return 0;
    float position = ScrollPosition();
    // Finds the last cell starting at or before the position: 250 among 0, 110, 220 gives cell 2
    // and offset 30. A pull before the start gives cell 0 and a negative offset.
    auto c = std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin() - 1;
    c = std::max<std::ptrdiff_t>(c, 0);
    offsetInCell = position - starts_[static_cast<std::size_t>(c)];
    return static_cast<int>(static_cast<std::size_t>(c) % dataSizes_.size());
}

void Scroller::ToggleLoop() {
    loop_ = !loop_;
    if (dataSizes_.empty()) return;
    float offset = 0;
    // The item and offset are read before Layout replaces the starts. Item 1 at offset 20 goes
    // from 130 to cell 4, 440 + 20 = 460, when looping comes on with three items and a set of 330.
    int first = FirstVisibleDataIndex(offset);
    ClearActive();
    Layout();
    set_ScrollPosition(CellStart(Looping() ? NumberOfCells() + first : first) + offset);
}

void Scroller::WrapIntoMiddleCopy() {
    if (!Looping()) return;
    // Counts whole copies away from the middle one: with a set of 330, position 700 gives 1 and
    // moves back to 370, position 300 gives -1 and moves on to 630.
    const double k = std::floor((static_cast<double>(ScrollPosition()) - setLength_) / setLength_);
    // Drags and flings move a copy or so a frame; anything else is no place to wrap from.
    if (k == 0 || !std::isfinite(k) || std::abs(k) > 1e6) return;
    const auto copies = static_cast<long long>(k);
    float shift = -static_cast<float>(copies) * setLength_;
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content()) return;
    s->ShiftContent(Horizontal() ? engine::Vector2{-shift, 0} : engine::Vector2{0, shift});
    // The views on screen move with the content, so they show the same data without a refill.
    const long long n = NumberOfCells(), places = NumberOfCellIndexes();
    for (const auto& v : active_) {
        CellView* view = v.get();
        if (!view) continue;
        long long c = view->cellIndex - copies * n;
        // A view shifted off the table gets -1, which lies before every visible range, so the next
        // Refresh recycles it.
        view->cellIndex = c >= 0 && c < places ? static_cast<int>(c) : -1;
        if (view->cellIndex >= 0) Place(view);
    }
}

void Scroller::Recycle(CellView* view) {
    if (!view) return;
    // The callback runs first, while the view is still active and holds its indexes.
    if (cellViewWillRecycle) cellViewWillRecycle(view);
    view->active = false;
    view->gameObject()->SetActive(false);
    recycled_.emplace_back(view);
}

void Scroller::ClearActive() {
    std::vector<engine::Ref<CellView>> active = std::move(active_);
    active_.clear();
    for (const auto& v : active) Recycle(v.get());
}

void Scroller::ClearRecycled() {
    for (const auto& v : recycled_)
        if (CellView* view = v.get()) engine::Object::Destroy(view->gameObject());
    recycled_.clear();
}

void Scroller::ClearAll() {
    // Active views join the recycled ones first, so the second call destroys both.
    ClearActive();
    ClearRecycled();
}

void Scroller::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing, TweenType, float,
                               std::function<void()> jumpComplete) {
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) {
        engine::Debug::LogError("Scroller: no data index " + std::to_string(dataIndex) + " to jump to (" +
                                std::to_string(NumberOfCells()) + " cells)");
        return;
    }
    // While looping the jump lands in the middle copy, with room to scroll either way.
    int c = Looping() ? NumberOfCells() + dataIndex : dataIndex;
    auto i = static_cast<std::size_t>(c);
    float start = useSpacing ? starts_[i] : starts_[i] - spacing * static_cast<float>(dataIndex);
    // Offsets are shares of the view and of the cell: 0.5 and 0.5 centre the cell, as 440 - 100 +
    // 50 = 390 for a length of 100 in a view of 200.
    set_ScrollPosition(start - scrollerOffset * ViewSize() + cellOffset * sizes_[i]);
    if (jumpComplete) jumpComplete();
}

void Scroller::OnScrolled(engine::Vector2) {
    // A scroll event raised during a refresh is dropped, since wrapping would renumber views while
    // the range is in use.
    if (refreshing_) return;
    WrapIntoMiddleCopy();
    Refresh();
}

void Scroller::Place(CellView* view) const {
    auto* r = ui::AsRect(view->transform());
    if (!r) return;
    auto c = static_cast<std::size_t>(view->cellIndex);
    AnchorToListStart(r, Horizontal());
    if (Horizontal()) {
        r->set_sizeDelta({sizes_[c], 0});
        r->set_anchoredPosition({starts_[c], 0});
    } else {
        r->set_sizeDelta({0, sizes_[c]});
        r->set_anchoredPosition({0, -starts_[c]});
    }
}

void Scroller::Refresh() {
    if (refreshing_ || !delegate_) return;
    refreshing_ = true;
    const int places = NumberOfCellIndexes();
    const float top = ScrollPosition(), bottom = top + ViewSize();
    int first = static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), top) - starts_.begin()) - 1;
    first = std::max(first, 0);
    // The range [first, last) is half open: starts 0, 110, 220 at position 120 with a view of 200
    // give cells 1 and 2. An empty list gives an empty range, so c % n below never divides by 0.
    int last = first;
    while (last < places && starts_[static_cast<std::size_t>(last)] < bottom) ++last;
    // Views out of range go back for reuse; the rest stay as they are.
    std::vector<char> shown(static_cast<std::size_t>(last - first), 0);
    std::vector<engine::Ref<CellView>> keep;
    keep.reserve(active_.size());
    for (const auto& v : active_) {
        CellView* view = v.get();
        if (!view) continue;
        if (view->cellIndex < first || view->cellIndex >= last ||
            shown[static_cast<std::size_t>(view->cellIndex - first)]) {
            Recycle(view);
        } else {
            shown[static_cast<std::size_t>(view->cellIndex - first)] = 1;
            keep.push_back(v);
        }
    }
    active_ = std::move(keep);
    const int n = NumberOfCells();
    for (int c = first; c < last; ++c) {
        if (shown[static_cast<std::size_t>(c - first)]) continue;
        const int dataIndex = c % n;
        // Out-of-range views were recycled above, so the source can get one of them back here
        // through GetCellView.
        CellView* view = delegate_->GetCellView(this, dataIndex, c);
        if (!view) {
            engine::Debug::LogError("Scroller: the data source gave no cell view for data index " +
                                    std::to_string(dataIndex));
            // The place stays empty and is asked for again at the next refresh that has it in
            // view.
            continue;
        }
        view->dataIndex = dataIndex;
        view->cellIndex = c;
        view->active = true;
        view->gameObject()->SetActive(true);
        Place(view);
        active_.emplace_back(view);
    }
    refreshing_ = false;
}

}  // namespace lists
