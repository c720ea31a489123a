#pragma once
// Adapters that let scripts feed the virtualised list: one template (ScrollerController) or
// several chosen per data index (MultipleCellScrollerController), cells filled by a script
// callback; CellView is the cell component both hand to the list.
#include <vector>

#include "binding/state.h"
#include "engine/core/component.h"
#include "packages/lists/scroller.h"
#include "scripting/delegate_types.h"

namespace hall {

class CellView : public lists::CellView {
public:
    float GetCellWidth() const;
    float GetCellHigh() const;
};

// What both adapters share: the list, the fill and recycle callbacks and the script operations.
class ScrollerAdapter : public engine::Behaviour, public lists::IScrollerDelegate {
public:
    using FillHandle = delegates::System::Action_Engine_Transform_int_int;  // (cell, data index, cell index)
    using RecycleHandle = delegates::System::Action_Engine_Transform;

    engine::Ref<lists::Scroller> myScroller;

    void AddChangeItemListener(FillHandle handle) { handle_ = std::move(handle); }
    void InitScroller(int count);
    void RefreshScroller(int count, float scrollPositionFactor);
    void ClearAll();
    void ClearActive();
    void ClearRecycled();
    void ToggleLoop();
    void JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing);
    void AddRycycleAction(RecycleHandle recycleAction);

    int GetNumberOfCells(lists::Scroller*) override { return cellCount_; }

protected:
    lists::Scroller& List() const;
    lists::CellView* Fill(lists::Scroller* scroller, CellView* cellTemplate, int dataIndex, int cellIndex);

    CellView* tempcell_ = nullptr;
    int cellCount_ = 0;
    FillHandle handle_;
    RecycleHandle recycleAction_;
};

class ScrollerController : public ScrollerAdapter {
public:
    engine::Ref<CellView> cellView;
    bool returnHigh = true;

    float GetCellViewSize(lists::Scroller* scroller, int dataIndex) override;
    lists::CellView* GetCellView(lists::Scroller* scroller, int dataIndex, int cellIndex) override;
};

class MultipleCellScrollerController : public ScrollerAdapter {
public:
    using SizeHandle = delegates::System::Func_int_float;
    using TypeHandle = delegates::System::Func_int_int;

    std::vector<engine::Ref<CellView>> CellViews;

    void AddGetCellSizeListener(SizeHandle h) { sizeHandle_ = std::move(h); }
    void AddGetCellTypeListener(TypeHandle h) { typeHandle_ = std::move(h); }
    float GetCellViewSize(lists::Scroller* scroller, int dataIndex) override;
    lists::CellView* GetCellView(lists::Scroller* scroller, int dataIndex, int cellIndex) override;

private:
    SizeHandle sizeHandle_;
    TypeHandle typeHandle_;
};

void RegisterListAdapterTypes();
void BindListAdapters(lua::State& s);

}  // namespace hall
