/*
 * Each frame a ScrollPage recounts its pages, then eases the scroll position towards the target
 * left by the last snap. A drag suspends that easing, and its release picks a new target. PageView
 * works from the list built in Awake and runs a timed slide that comes to an end. Both store and
 * report a page index only when it changes, and ScrollPageMark turns the reports it receives into
 * dots.
 */
#include "ui/scroll_page.h"

#include <cmath>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/instantiate.h"
#include "engine/ui/rect_transform.h"

namespace hall {

using engine::Mathf;
namespace ui = engine::ui;

float ScrollPage::prePos = 0;
float ScrollPage::thresholdValue = 0;

namespace {

// The page whose position is nearest to `at`; a later page wins only when strictly nearer.
int NearestPage(const std::vector<float>& pages, float at) {
    // An empty list also gives 0, so a caller must know that a page exists before indexing with
    // the result.
    int best = 0;
    for (int i = 1; i < static_cast<int>(pages.size()); ++i)
        if (std::abs(pages[static_cast<std::size_t>(i)] - at) < std::abs(pages[static_cast<std::size_t>(best)] - at))
            best = i;
    return best;
}

}  // namespace

void ScrollPage::Start() {
    rect = gameObject()->GetComponent<ui::ScrollRect>();
    startime = engine::Time::time();
}

void ScrollPage::Update() {
    if (engine::Time::time() < startime + delay) return;
    UpdatePages();
    ui::ScrollRect* r = rect.get();
    if (isDrag || pages.empty() || !r) return;
    float current = r->horizontalNormalizedPosition();
    // Starting from the current position each time covers a share of what is left: at 0.02 s a
    // frame and smooting 5, a tenth per frame, so the motion slows near the page.
    r->set_horizontalNormalizedPosition(Mathf::Lerp(current, targethorizontal, engine::Time::deltaTime() * smooting));
}

void ScrollPage::UpdatePages() {
    ui::ScrollRect* r = rect.get();
    ui::RectTransform* content = r ? r->content() : nullptr;
    if (!content) return;
    int n = 0;
    for (int i = 0; i < content->childCount(); ++i)
        if (content->GetChild(i)->gameObject()->activeSelf()) ++n;
    if (n != static_cast<int>(pages.size())) {
        if (n > 0) {
            pages.clear();
            // Even spacing from 0 to 1: four pages stand at 0, 1/3, 2/3 and 1. A single page is
            // set apart because n - 1 would be a zero divisor.
            for (int i = 0; i < n; ++i)
                pages.push_back(n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1));
        }
        // The old target belongs to the old spacing, so a new one is chosen at once; this also
        // ends a drag in progress.
        SnapAfterDrag();
    }
    // Half the gap between pages, less the threshold, is how far a page must be left before its
    // neighbour wins: 0.25 - 0.2 = 0.05 with three pages. Counts not listed snap to the plain
    // nearest page.
    switch (pages.size()) {
        case 2: thresholdValue = 0.5f; break;
        case 3: thresholdValue = 0.2f; break;
        case 4: thresholdValue = 0.11f; break;
        case 5:
        case 6: thresholdValue = 0.1f; break;
        default: thresholdValue = 0;
    }
}

void ScrollPage::SnapAfterDrag() {
    isDrag = false;
    ui::ScrollRect* r = rect.get();
    if (pages.empty() || !r) return;
    float p = r->horizontalNormalizedPosition();
    // Subtracting the bias pushes the probe further in the direction travelled since prePos. With
    // pages 0, 0.5 and 1, prePos 0 and a release at 0.1, the probe is 0.3 and page 1 wins,
    // although page 0 is nearer.
    float bias = p < prePos ? thresholdValue : -thresholdValue;
    prePos = p;
    int page = NearestPage(pages, p - bias);
    if (page != currentPageIndex) {
        currentPageIndex = page;
        if (OnPageChanged) OnPageChanged(static_cast<int>(pages.size()), page);
    }
    targethorizontal = pages[static_cast<std::size_t>(page)];
}

void ScrollPage::OnBeginDrag(ui::PointerEventData&) { isDrag = true; }
void ScrollPage::OnEndDrag(ui::PointerEventData&) { SnapAfterDrag(); }

void ScrollPageMark::Awake() {
    // The handler looks its mark up at each call, so the page may go on reporting after the mark
    // has gone.
    if (ScrollPage* page = scrollPage.get())
        page->OnPageChanged = [self = engine::Ref<ScrollPageMark>(this)](int count, int index) {
            if (ScrollPageMark* m = self.get()) m->OnScrollPageChanged(count, index);
        };
}

void ScrollPageMark::OnScrollPageChanged(int pageCount, int currentPageIndex) {
    ui::ToggleGroup* group = toggleGroup.get();
    ui::Toggle* tmpl = toggleTemplate.get();
    while (static_cast<int>(toggleList.size()) < pageCount && group && tmpl) {
        engine::GameObject* dot = engine::Instantiate(tmpl->gameObject(), nullptr, false);
        dot->SetActive(true);
        dot->transform()->SetParent(group->transform(), true);
        dot->transform()->set_localScale({1, 1, 1});
        dot->transform()->set_localPosition({0, 0, 0});
        toggleList.emplace_back(dot->GetComponent<ui::Toggle>());
    }
    while (static_cast<int>(toggleList.size()) > pageCount) {
        ui::Toggle* last = toggleList.back().get();
        toggleList.pop_back();
        if (last) engine::Object::DestroyImmediate(last->gameObject());
    }
    if (currentPageIndex >= 0 && currentPageIndex < static_cast<int>(toggleList.size()))
        if (ui::Toggle* t = toggleList[static_cast<std::size_t>(currentPageIndex)].get()) t->set_isOn(true);
}

void PageView::Awake() {
    auto* r = gameObject()->GetComponent<ui::ScrollRect>();
    rect_ = r;
    posList_.clear();
    posList_.push_back(0);
    ui::RectTransform* content = r ? r->content() : nullptr;
    auto* own = ui::AsRect(transform());
    if (content && own) {
        // Child i is taken to start i view widths in: with v = 100, w = 400 and four children the
        // list becomes 0, 1/3, 2/3, 1.
        float w = content->rect().width, v = own->rect().width;
        // Content no wider than the view cannot move: its middle pages stand at the start.
        for (int i = 1; i <= content->childCount() - 2; ++i)
            posList_.push_back(w - v > 0 ? v * static_cast<float>(i) / (w - v) : 0.0f);
    }
    posList_.push_back(1);
}

void PageView::Update() {
    ui::ScrollRect* r = rect_.get();
    if (isDrag_ || stopMove_ || !r) return;
    startTime_ += engine::Time::deltaTime();
    // t grows from 0 after each release and reaches 1 after 1 / smooting seconds, a quarter of a
    // second at the default 4.
    float t = startTime_ * smooting;
    r->set_horizontalNormalizedPosition(Mathf::Lerp(r->horizontalNormalizedPosition(), targethorizontal_, t));
    if (t >= 1) stopMove_ = true;
}

void PageView::pageTo(int index) {
    if (index < 0 || index >= static_cast<int>(posList_.size())) return;
    if (ui::ScrollRect* r = rect_.get()) r->set_horizontalNormalizedPosition(posList_[static_cast<std::size_t>(index)]);
    SetPageIndex(index);
}

void PageView::SetPageIndex(int index) {
    if (index == currentPageIndex_) return;
    // Stored before the listeners run, so one that asks for the same page again does not set off
    // another report.
    currentPageIndex_ = index;
    if (OnPageChanged) OnPageChanged(index);
    if (func_.IsAlive()) func_.Call(index);
}

void PageView::OnBeginDrag(ui::PointerEventData&) {
    isDrag_ = true;
    if (ui::ScrollRect* r = rect_.get()) startDragHorizontal_ = r->horizontalNormalizedPosition();
}

void PageView::OnEndDrag(ui::PointerEventData&) {
    ui::ScrollRect* r = rect_.get();
    float p = r ? r->horizontalNormalizedPosition() : 0;
    // The drag is extended by its own length times sensitivity. From 0 to 0.2 with sensitivity 1
    // gives 0.4, which picks the page at 0.5; with sensitivity 0 the page at 0 would win.
    float q = Mathf::Clamp01(p + (p - startDragHorizontal_) * sensitivity);
    int page = NearestPage(posList_, q);
    SetPageIndex(page);
    targethorizontal_ = posList_[static_cast<std::size_t>(page)];
    isDrag_ = false;
    startTime_ = 0;
    stopMove_ = false;
}

void BindPageView(lua::State& s) {
    using P = PageView;
    using ui::PointerEventData;
    lua::ClassBuilder<P>(s, "PageView")
        .base<engine::Behaviour>()
        .func("AddItemEventListener", [](P& p, lua::Function f) { p.AddItemEventListener(std::move(f)); })
        .func("pageTo", [](P& p, int index) { p.pageTo(index); })
        .func("OnBeginDrag",
              [](P& p, PointerEventData* d) {
                  if (d) p.OnBeginDrag(*d);
              })
        .func("OnEndDrag",
              [](P& p, PointerEventData* d) {
                  if (d) p.OnEndDrag(*d);
              })
        .prop("OnPageChanged", &P::OnPageChanged)
        .prop("smooting", &P::smooting)
        .prop("sensitivity", &P::sensitivity);
}

}  // namespace hall
