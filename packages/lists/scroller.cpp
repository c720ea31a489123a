#include "packages/lists/scroller.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"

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
    if (auto* s = scroll_.get())
        s->onValueChanged.RemoveListener(
            ui::ScrollRect::ScrollRectEvent::Listener::Make({this, nullptr, 7}, [](engine::Vector2) {}));
}

float Scroller::ViewHeight() const {
    ui::ScrollRect* s = scroll_.get();
    ui::RectTransform* view = s ? s->viewRect() : nullptr;
    return view ? view->rect().height : 0;
}

float Scroller::ScrollPosition() const {
    ui::ScrollRect* s = scroll_.get();
    return s && s->content() ? s->content()->anchoredPosition().y : 0;
}

void Scroller::set_ScrollPosition(float y) {
    ui::ScrollRect* s = scroll_.get();
    if (!s || !s->content()) return;
    float total = starts_.empty() ? 0 : starts_.back() + sizes_.back();
    y = std::clamp(y, 0.0f, std::max(total - ViewHeight(), 0.0f));
    s->content()->set_anchoredPosition({s->content()->anchoredPosition().x, y});
    Refresh();
}

CellView* Scroller::GetCellView(CellView* cellTemplate) {
    if (!cellTemplate) return nullptr;
    const std::string& id = cellTemplate->gameObject()->name();
    for (auto it = recycled_.begin(); it != recycled_.end(); ++it) {
        CellView* v = it->get();
        if (v && v->cellIdentifier == id) {
            recycled_.erase(it);
            return v;
        }
    }
    ui::ScrollRect* s = scroll_.get();
    engine::Transform* parent = s && s->content() ? s->content() : transform();
    engine::GameObject* copy = engine::Instantiate(cellTemplate->gameObject(), parent, false);
    auto* view = copy->GetComponent<CellView>();
    if (view) view->cellIdentifier = id;
    return view;
}

void Scroller::ReloadData(float scrollPositionFactor) {
    ClearActive();
    sizes_.clear();
    starts_.clear();
    if (!delegate_) return;
    int count = delegate_->GetNumberOfCells(this);
    if (count < 0) {
        engine::Debug::LogError("Scroller: the data source answered a negative number of cells (" +
                                std::to_string(count) + "); showing none");
        count = 0;
    }
    float y = 0;
    for (int i = 0; i < count; ++i) {
        float size = std::max(delegate_->GetCellViewSize(this, i), 0.0f);
        starts_.push_back(y);
        sizes_.push_back(size);
        y += size + spacing;
    }
    float total = count > 0 ? y - spacing : 0;
    ui::ScrollRect* s = scroll_.get();
    if (s && s->content()) {
        ui::RectTransform* c = s->content();
        c->set_anchorMin({0, 1});
        c->set_anchorMax({1, 1});
        c->set_pivot({0.5f, 1});
        c->set_sizeDelta({0, total});
    }
    set_ScrollPosition(std::clamp(scrollPositionFactor, 0.0f, 1.0f) * std::max(total - ViewHeight(), 0.0f));
}

void Scroller::Recycle(CellView* view) {
    if (!view) return;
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
    auto i = static_cast<std::size_t>(dataIndex);
    float start = useSpacing ? starts_[i] : starts_[i] - spacing * static_cast<float>(dataIndex);
    set_ScrollPosition(start - scrollerOffset * ViewHeight() + cellOffset * sizes_[i]);
    if (jumpComplete) jumpComplete();
}

void Scroller::OnScrolled(engine::Vector2) { Refresh(); }

void Scroller::Refresh() {
    if (refreshing_ || !delegate_) return;
    refreshing_ = true;
    float top = ScrollPosition(), bottom = top + ViewHeight();
    int first = static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), top) - starts_.begin()) - 1;
    first = std::max(first, 0);
    int last = first;
    while (last < NumberOfCells() && starts_[static_cast<std::size_t>(last)] < bottom) ++last;
    // Views out of range go back for reuse; the rest stay as they are.
    std::vector<engine::Ref<CellView>> keep;
    for (const auto& v : active_) {
        CellView* view = v.get();
        if (!view) continue;
        if (view->dataIndex < first || view->dataIndex >= last)
            Recycle(view);
        else
            keep.push_back(v);
    }
    active_ = std::move(keep);
    for (int i = first; i < last; ++i) {
        bool shown = std::any_of(active_.begin(), active_.end(),
                                 [i](const engine::Ref<CellView>& v) { return v.get() && v->dataIndex == i; });
        if (shown) continue;
        CellView* view = delegate_->GetCellView(this, i, i);
        if (!view) {
            engine::Debug::LogError("Scroller: the data source gave no cell view for data index " + std::to_string(i));
            continue;
        }
        view->dataIndex = i;
        view->cellIndex = i;
        view->active = true;
        view->gameObject()->SetActive(true);
        if (auto* r = ui::AsRect(view->transform())) {
            r->set_anchorMin({0, 1});
            r->set_anchorMax({1, 1});
            r->set_pivot({0.5f, 1});
            r->set_sizeDelta({0, sizes_[static_cast<std::size_t>(i)]});
            r->set_anchoredPosition({0, -starts_[static_cast<std::size_t>(i)]});
        }
        active_.emplace_back(view);
    }
    refreshing_ = false;
}

}  // namespace lists
