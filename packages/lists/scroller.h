#pragma once
// A virtualised vertical list over the scroll view on its object: a data source answers the
// number of cells, each cell's height and a cell view per visible data index; the list keeps
// views only for what is in view and recycles the others per template (by the template's name).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace lists {

class Scroller;

class CellView : public engine::Behaviour {
public:
    std::string cellIdentifier;  // the template's name: views are recycled per template
    int dataIndex = -1;
    int cellIndex = -1;
    bool active = false;
};

class IScrollerDelegate {
public:
    virtual ~IScrollerDelegate() = default;
    virtual int GetNumberOfCells(Scroller* scroller) = 0;
    virtual float GetCellViewSize(Scroller* scroller, int dataIndex) = 0;
    virtual CellView* GetCellView(Scroller* scroller, int dataIndex, int cellIndex) = 0;
};

class Scroller : public engine::Behaviour {
public:
    enum class TweenType { immediate = 0 };
    using CellViewDelegate = std::function<void(CellView*)>;

    float spacing = 0;
    CellViewDelegate cellViewWillRecycle;

    IScrollerDelegate* Delegate() const { return delegate_; }
    void set_Delegate(IScrollerDelegate* d) { delegate_ = d; }
    // A recycled view of `cellTemplate` or a new copy of it, under the content.
    CellView* GetCellView(CellView* cellTemplate);
    // Asks the data source again and shows the list from `scrollPositionFactor` (0 top, 1 end).
    void ReloadData(float scrollPositionFactor = 0);
    void ClearAll();
    void ClearActive();
    void ClearRecycled();
    void ToggleLoop() { loop_ = !loop_; }
    bool Loop() const { return loop_; }
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true,
                         TweenType tweenType = TweenType::immediate, float tweenTime = 0,
                         std::function<void()> jumpComplete = nullptr);

    int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
    const std::vector<engine::Ref<CellView>>& activeCells() const { return active_; }
    const std::vector<engine::Ref<CellView>>& recycledCells() const { return recycled_; }
    float ScrollPosition() const;
    void set_ScrollPosition(float y);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnScrolled(engine::Vector2);
    void Refresh();
    void Recycle(CellView* view);
    float ViewHeight() const;

    IScrollerDelegate* delegate_ = nullptr;
    engine::Ref<engine::ui::ScrollRect> scroll_;
    std::vector<float> sizes_, starts_;
    std::vector<engine::Ref<CellView>> active_, recycled_;
    bool loop_ = false;
    bool refreshing_ = false;
};

}  // namespace lists
