/*
 * Shows a long list with the few cells that cover the view, all taken to be equally long, so an
 * item's place is its index times that length. Scroll events return cells that left the view, add
 * cells at the front and let the fill step extend the end; a refill starts over from a chosen
 * item. The cell vector holds consecutive items beginning at the first index, so the two must
 * change together.
 */
#include "packages/lists/loop_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "packages/lists/list_anchor.h"
#include "packages/lists/loop_cell_table.h"

namespace lists {

namespace ui = engine::ui;

ITemplateSource*& LoopScrollRect::DefaultSource() {
    static ITemplateSource* source = nullptr;
    return source;
}

void LoopScrollRect::Awake() {
    auto* s = gameObject()->GetComponent<ui::ScrollRect>();
    scroll_ = s;
    if (s)
        s->onValueChanged.AddListener(ui::ScrollRect::ScrollRectEvent::Listener::Make(
            {this, nullptr, 9}, [this](engine::Vector2 v) { OnScrolled(v); }));
}

void LoopScrollRect::OnDestroy() {
    // Removal is given a different, empty lambda, so the key {this, nullptr, 9} has to stay the
    // same as in Awake.
    if (auto* s = scroll_.get())
        s->onValueChanged.RemoveListener(
            ui::ScrollRect::ScrollRectEvent::Listener::Make({this, nullptr, 9}, [](engine::Vector2) {}));
}

float LoopScrollRect::CellLength(ui::RectTransform* cell) const {
    if (!cell) return 0;
    return horizontal_ ? cell->rect().width : cell->rect().height;
}

float LoopScrollRect::Position() const {
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content()) return 0;
    engine::Vector2 a = s->content()->anchoredPosition();
    // Scrolling on moves the content left or up, so x = -120 and y = 120 both read as 120.
    return horizontal_ ? -a.x : a.y;
}

float LoopScrollRect::ViewLength() const {
    ui::ScrollRect* s = scroll_.get();
    ui::RectTransform* view = s ? s->viewRect() : nullptr;
    if (!view) return 0;
    return horizontal_ ? view->rect().width : view->rect().height;
}

void LoopScrollRect::Return(int index, ui::RectTransform* cell) {
    if (!cell) return;
    LoopCellTable::Remove(index, cell);
    if (ITemplateSource* source = DefaultSource()) source->ReturnObject(cell->gameObject());
}

void LoopScrollRect::ClearCells() {
    // Indexes come from first_, so it must not change until the cells are returned.
    for (std::size_t i = 0; i < cells_.size(); ++i) Return(first_ + static_cast<int>(i), cells_[i].get());
    cells_.clear();
}

void LoopScrollRect::RefillCells(int offset) {
    ClearCells();
    ui::ScrollRect* s = scroll_.get();
    ITemplateSource* source = DefaultSource();
    if (!s || !s->content() || !source) return;
    if (!poolReady_) {
        source->InitPool(prefabSource.bundleName, prefabSource.prefabName, prefabSource.poolSize);
        poolReady_ = true;
    }
    // The list moves along its own direction only.
    s->horizontal = horizontal_;
    s->vertical = !horizontal_;
    first_ = std::clamp(offset, 0, std::max(totalCount - 1, 0));
    ui::RectTransform* content = s->content();
    AnchorToListStart(content, horizontal_);
    // The first fill learns the cell length when it is still unknown; only then can the start be
    // worked out, such as 500 for item 5 at length 100. The second fill covers the view from
    // there.
    Fill();
    // Item `offset` at the start of the view.
    float start = cellLength_ * static_cast<float>(first_);
    engine::Vector2 a = content->anchoredPosition();
    content->set_anchoredPosition(horizontal_ ? engine::Vector2{-start, a.y} : engine::Vector2{a.x, start});
    Fill();
}

ui::RectTransform* LoopScrollRect::MakeCell(int index) {
    ui::ScrollRect* s = scroll_.get();
    ITemplateSource* source = DefaultSource();
    if (!s || !s->content() || !source) return nullptr;
    engine::GameObject* go = source->GetObject(prefabSource.bundleName, prefabSource.prefabName);
    auto* cell = go ? ui::AsRect(go->transform()) : nullptr;
    if (!cell) return nullptr;
    cell->SetParent(s->content(), false);
    // The first cell measured sets the length for all later ones, across refills too.
    if (cellLength_ <= 0) cellLength_ = CellLength(cell);
    go->set_name(std::to_string(index));
    AnchorToListStart(cell, horizontal_);
    float start = cellLength_ * static_cast<float>(index);
    cell->set_anchoredPosition(horizontal_ ? engine::Vector2{start, 0} : engine::Vector2{0, -start});
    LoopCellTable::Set(index, cell);
    return cell;
}

void LoopScrollRect::Fill() {
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content() || !DefaultSource()) return;
    ui::RectTransform* content = s->content();
    // Items sit at fixed places along the content; cells after the last come until the view is full.
    float end = Position() + ViewLength();
    while (first_ + static_cast<int>(cells_.size()) < totalCount) {
        int index = first_ + static_cast<int>(cells_.size());
        // At position 250 with a view of 300 and length 100 the end is 550: item 5 at 500 is made,
        // item 6 at 600 stops the loop.
        if (cellLength_ > 0 && cellLength_ * static_cast<float>(index) >= end) break;
        ui::RectTransform* cell = MakeCell(index);
        if (!cell) break;
        cells_.emplace_back(cell);
        if (onCellShown) onCellShown(cell, index);
        // Without a length the view can never count as full, so one cell is the limit instead of
        // all totalCount.
        if (cellLength_ <= 0) break;
    }
    float length = cellLength_ * static_cast<float>(std::max(totalCount, 0));
    engine::Vector2 size = content->sizeDelta();
    content->set_sizeDelta(horizontal_ ? engine::Vector2{length, size.y} : engine::Vector2{size.x, length});
}

void LoopScrollRect::OnScrolled(engine::Vector2) {
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content() || cellLength_ <= 0) return;
    // Cells wholly before the view go back to the source; the view's rest is filled after.
    float start = Position();
    std::size_t gone = 0;
    // A cell goes once its end is at or before the start: at 250 with length 100, items 0 and 1 go
    // and item 2, ending at 300, stays.
    while (gone < cells_.size() && cellLength_ * static_cast<float>(first_ + static_cast<int>(gone) + 1) <= start)
        ++gone;
    for (std::size_t i = 0; i < gone; ++i) Return(first_ + static_cast<int>(i), cells_[i].get());
    cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(gone));
    first_ += static_cast<int>(gone);
    // After a jump past every cell the first item comes from the position: 1250 at length 100
    // gives 12.
    if (cells_.empty()) first_ = std::clamp(static_cast<int>(start / cellLength_), 0, std::max(totalCount - 1, 0));
    // Scrolled back: cells after the view go, items before the first come back at the front.
    float end = start + ViewLength();
    while (!cells_.empty() && cellLength_ * static_cast<float>(first_ + static_cast<int>(cells_.size()) - 1) >= end) {
        Return(first_ + static_cast<int>(cells_.size()) - 1, cells_.back().get());
        cells_.pop_back();
    }
    while (first_ > 0 && cellLength_ * static_cast<float>(first_) > start) {
        // first_ drops only after the cell exists, so a failed make leaves it matching cells_.
        ui::RectTransform* cell = MakeCell(first_ - 1);
        if (!cell) break;
        --first_;
        cells_.insert(cells_.begin(), engine::Ref<ui::RectTransform>(cell));
        if (onCellShown) onCellShown(cell, first_);
    }
    Fill();
}

}  // namespace lists
