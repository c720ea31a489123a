#include "packages/lists/loop_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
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
    if (auto* s = scroll_.get())
        s->onValueChanged.RemoveListener(
            ui::ScrollRect::ScrollRectEvent::Listener::Make({this, nullptr, 9}, [](engine::Vector2) {}));
}

float LoopScrollRect::CellHeight(ui::RectTransform* cell) const { return cell ? cell->rect().height : 0; }

void LoopScrollRect::ClearCells() {
    ITemplateSource* source = DefaultSource();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        ui::RectTransform* cell = cells_[i].get();
        if (!cell) continue;
        LoopCellTable::Remove(first_ + static_cast<int>(i), cell);
        if (source) source->ReturnObject(cell->gameObject());
    }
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
    first_ = std::clamp(offset, 0, std::max(totalCount - 1, 0));
    ui::RectTransform* content = s->content();
    content->set_anchorMin({0, 1});
    content->set_anchorMax({1, 1});
    content->set_pivot({0.5f, 1});
    Fill();
    // Item `offset` at the top of the view.
    content->set_anchoredPosition({content->anchoredPosition().x, cellHeight_ * static_cast<float>(first_)});
    Fill();
}

void LoopScrollRect::Fill() {
    ui::ScrollRect* s = scroll_.get();
    ITemplateSource* source = DefaultSource();
    if (!s || !s->content() || !source) return;
    ui::RectTransform* content = s->content();
    ui::RectTransform* view = s->viewRect();
    float viewHeight = view ? view->rect().height : 0;
    // Items sit at fixed places down the content; cells below come until the view is full.
    float bottom = content->anchoredPosition().y + viewHeight;
    while (first_ + static_cast<int>(cells_.size()) < totalCount) {
        int index = first_ + static_cast<int>(cells_.size());
        if (cellHeight_ > 0 && cellHeight_ * static_cast<float>(index) >= bottom) break;
        engine::GameObject* go = source->GetObject(prefabSource.bundleName, prefabSource.prefabName);
        auto* cell = go ? ui::AsRect(go->transform()) : nullptr;
        if (!cell) break;
        cell->SetParent(content, false);
        if (cellHeight_ <= 0) cellHeight_ = CellHeight(cell);
        go->set_name(std::to_string(index));
        cell->set_anchorMin({0, 1});
        cell->set_anchorMax({1, 1});
        cell->set_pivot({0.5f, 1});
        cell->set_anchoredPosition({0, -cellHeight_ * static_cast<float>(index)});
        cells_.emplace_back(cell);
        LoopCellTable::Set(index, cell);
        if (onCellShown) onCellShown(cell, index);
        if (cellHeight_ <= 0) break;
    }
    content->set_sizeDelta({content->sizeDelta().x, cellHeight_ * static_cast<float>(std::max(totalCount, 0))});
}

void LoopScrollRect::OnScrolled(engine::Vector2) {
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content() || cellHeight_ <= 0) return;
    // Cells wholly above the view go back to the source; the view's rest is filled below.
    ITemplateSource* source = DefaultSource();
    float top = s->content()->anchoredPosition().y;
    std::size_t gone = 0;
    while (gone < cells_.size() && cellHeight_ * static_cast<float>(first_ + static_cast<int>(gone) + 1) <= top) ++gone;
    for (std::size_t i = 0; i < gone; ++i)
        if (ui::RectTransform* cell = cells_[i].get()) {
            LoopCellTable::Remove(first_ + static_cast<int>(i), cell);
            if (source) source->ReturnObject(cell->gameObject());
        }
    cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(gone));
    first_ += static_cast<int>(gone);
    if (cells_.empty()) first_ = std::clamp(static_cast<int>(top / cellHeight_), 0, std::max(totalCount - 1, 0));
    // Scrolled back: cells below the view go, items above the first come back at the front.
    ui::RectTransform* view = s->viewRect();
    float bottom = top + (view ? view->rect().height : 0);
    while (!cells_.empty() &&
           cellHeight_ * static_cast<float>(first_ + static_cast<int>(cells_.size()) - 1) >= bottom) {
        if (ui::RectTransform* cell = cells_.back().get()) {
            LoopCellTable::Remove(first_ + static_cast<int>(cells_.size()) - 1, cell);
            if (source) source->ReturnObject(cell->gameObject());
        }
        cells_.pop_back();
    }
    while (source && first_ > 0 && cellHeight_ * static_cast<float>(first_) > top) {
        engine::GameObject* go = source->GetObject(prefabSource.bundleName, prefabSource.prefabName);
        auto* cell = go ? ui::AsRect(go->transform()) : nullptr;
        if (!cell) break;
        --first_;
        cell->SetParent(s->content(), false);
        go->set_name(std::to_string(first_));
        cell->set_anchorMin({0, 1});
        cell->set_anchorMax({1, 1});
        cell->set_pivot({0.5f, 1});
        cell->set_anchoredPosition({0, -cellHeight_ * static_cast<float>(first_)});
        cells_.insert(cells_.begin(), engine::Ref<ui::RectTransform>(cell));
        LoopCellTable::Set(first_, cell);
        if (onCellShown) onCellShown(cell, first_);
    }
    Fill();
}

}  // namespace lists
