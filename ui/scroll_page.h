#pragma once
// Page snapping for horizontal scroll views. ScrollPage counts the content's active children as
// pages, snaps to the nearest page after each drag (biased towards the drag's direction) and
// reports page changes; ScrollPageMark shows one dot per page. PageView computes its pages once,
// projects the drag's own motion and reports pages to a script listener too.
#include <vector>

#include "binding/handles.h"
#include "binding/state.h"
#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"

namespace hall {

class ScrollPage : public engine::Behaviour, public engine::ui::IBeginDragHandler, public engine::ui::IEndDragHandler {
public:
    using PageChanged = engine::Delegate<void(int pageCount, int pageIndex)>;

    engine::Ref<engine::ui::ScrollRect> rect;
    std::vector<float> pages;
    int currentPageIndex = -1;
    float smooting = 5;
    float targethorizontal = 0;
    bool isDrag = false;
    PageChanged OnPageChanged;
    float startime = 0;
    float delay = 0.1f;
    // Shared by every ScrollPage.
    static float prePos;
    static float thresholdValue;

    void Start() override;
    void Update() override;
    void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
    void OnEndDrag(engine::ui::PointerEventData& eventData) override;

private:
    void UpdatePages();
    void SnapAfterDrag();
};

class ScrollPageMark : public engine::Behaviour {
public:
    engine::Ref<ScrollPage> scrollPage;
    engine::Ref<engine::ui::ToggleGroup> toggleGroup;
    engine::Ref<engine::ui::Toggle> toggleTemplate;
    std::vector<engine::Ref<engine::ui::Toggle>> toggleList;

    void Awake() override;
    void OnScrollPageChanged(int pageCount, int currentPageIndex);
};

class PageView : public engine::Behaviour, public engine::ui::IBeginDragHandler, public engine::ui::IEndDragHandler {
public:
    using PageChanged = engine::Delegate<void(int pageIndex)>;

    PageChanged OnPageChanged;
    float smooting = 4;
    float sensitivity = 0;

    void Awake() override;
    void Update() override;
    void AddItemEventListener(lua::Function fun) { func_ = std::move(fun); }
    void pageTo(int index);
    void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
    void OnEndDrag(engine::ui::PointerEventData& eventData) override;

    const std::vector<float>& posList() const { return posList_; }
    int currentPageIndex() const { return currentPageIndex_; }

private:
    void SetPageIndex(int index);

    engine::Ref<engine::ui::ScrollRect> rect_;
    float targethorizontal_ = 0;
    bool isDrag_ = false;
    std::vector<float> posList_;
    int currentPageIndex_ = -1;
    lua::Function func_;
    bool stopMove_ = true;
    float startTime_ = 0;
    float startDragHorizontal_ = 0;
};

void BindPageView(lua::State& s);

}  // namespace hall
