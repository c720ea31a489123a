#pragma once
// A virtualised list over the scroll view on its object, vertical or horizontal: a data source
// answers the number of cells, each cell's length along the list and a cell view per visible
// data index; the list keeps views only for what is in view and recycles the others per template
// (by the template's name).
//
// Looping repeats the data end to end: cell index c shows data index c mod count, and the view is
// kept in the middle copy by jumping one copy's length whenever it leaves it, carrying the views
// on screen along, so a drag or a fling runs on around the ends without refilling anything.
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
    enum class ScrollDirectionEnum { Vertical = 0, Horizontal = 1 };
    enum class TweenType { immediate = 0 };
    using CellViewDelegate = std::function<void(CellView*)>;

    ScrollDirectionEnum scrollDirection = ScrollDirectionEnum::Vertical;
    float spacing = 0;
    CellViewDelegate cellViewWillRecycle;

    IScrollerDelegate* Delegate() const { return delegate_; }
    void set_Delegate(IScrollerDelegate* d) { delegate_ = d; }
    // A recycled view of `cellTemplate` or a new copy of it, under the content.
    CellView* GetCellView(CellView* cellTemplate);
    // Asks the data source again and shows the list from `scrollPositionFactor` (0 start, 1 end).
    void ReloadData(float scrollPositionFactor = 0);
    void ClearAll();
    void ClearActive();
    void ClearRecycled();
    // Switches looping; a loaded list is laid out again with the same data index first in view.
    void ToggleLoop();
    bool Loop() const { return loop_; }
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true,
                         TweenType tweenType = TweenType::immediate, float tweenTime = 0,
                         std::function<void()> jumpComplete = nullptr);

    // The number of data items.
    int NumberOfCells() const { return static_cast<int>(dataSizes_.size()); }
    // The number of cell places: the data items, three times or more over while looping.
    int NumberOfCellIndexes() const { return static_cast<int>(sizes_.size()); }
    const std::vector<engine::Ref<CellView>>& activeCells() const { return active_; }
    const std::vector<engine::Ref<CellView>>& recycledCells() const { return recycled_; }
    // Distance scrolled from the start of the content along the list's direction.
    float ScrollPosition() const;
    void set_ScrollPosition(float position);
    float ScrollSize() const;  // content length less the view's
    // Where cell index `cellIndex` starts along the content.
    float CellStart(int cellIndex) const;

    void Awake() override;
    void OnDestroy() override;

private:
    bool Horizontal() const { return scrollDirection == ScrollDirectionEnum::Horizontal; }
    bool Looping() const { return loop_ && setLength_ > 0; }
    void Layout();
    void OnScrolled(engine::Vector2);
    void WrapIntoMiddleCopy();
    void Refresh();
    void Recycle(CellView* view);
    void Place(CellView* view) const;
    float ViewSize() const;
    int FirstVisibleDataIndex(float& offsetInCell) const;

    IScrollerDelegate* delegate_ = nullptr;
    engine::Ref<engine::ui::ScrollRect> scroll_;
    std::vector<float> dataSizes_;       // per data index
    std::vector<float> sizes_, starts_;  // per cell index
    float setLength_ = 0;                // one copy of the data with its spacing, while looping
    std::vector<engine::Ref<CellView>> active_, recycled_;
    bool loop_ = false;
    bool refreshing_ = false;
};

}  // namespace lists
