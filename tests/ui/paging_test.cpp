// Page snapping, page dots, the step movers and the drag relay: a pager dragged by injected
// pointer events snaps to the page the drag leans to and reports it; the snapping bias and its
// shared state; the page positions and drag projection of PageView; the banner's slide lengths;
// DragEx re-sending drags to the views underneath without looping back to itself.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/ui/widget_scene.h"
#include "ui/drag_ex.h"
#include "ui/scroll_page.h"
#include "ui/step_movers.h"
#include "ui/ui_registration.h"

using namespace ui_test;
using hall::BannerMove;
using hall::PageView;
using hall::ScrollPage;

namespace {

class PagingTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        engine::ui::RegisterUiTypes();
        hall::RegisterHallUiTypes();
        ScrollPage::prePos = 0;
        ScrollPage::thresholdValue = 0;
    }
    // A horizontal pager 200 wide at (100, 100) with `n` pages 200 wide.
    ui::ScrollRect* Pager(const std::string& name, int n, float y = 100) {
        ui::ScrollRect* s = ScrollView(canvas->transform(), name, 100, y, 200, 100, 200.0f * n, 100);
        s->vertical = false;
        for (int i = 0; i < n; ++i) Place(s->content(), "page " + std::to_string(i), 200.0f * i, 0, 200, 100);
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

TEST_F(PagingTest, ADraggedPagerSnapsToThePageTheDragLeansToAndReportsIt) {
    ui::ScrollRect* s = Pager("Pager", 3);
    auto* page = s->gameObject()->AddComponent<ScrollPage>();
    std::vector<std::pair<int, int>> reports;
    page->OnPageChanged = [&](int count, int index) { reports.emplace_back(count, index); };
    Frames(10);  // past the start delay: the pages are counted and the first snap reported
    ASSERT_EQ(page->pages, (std::vector<float>{0, 0.5f, 1}));
    ASSERT_EQ(reports, (std::vector<std::pair<int, int>>{{3, 0}}));
    // Leftwards by 70 of 200: only a third of a page, but towards the next one.
    Drag(250, 150, -80, 0, 4);
    EXPECT_EQ(reports.back(), std::make_pair(3, 1));
    Frames(120);
    EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.5f, 1e-3);
    // The bias compares with where the last drag ended (0.15: the drag took hold 20 in), not
    // where the pager settled: rightwards by 160 of the 400 ends at 0.1, a drag towards the
    // start, so back to page 0.
    Drag(110, 150, 200, 0, 5);
    Frames(120);
    EXPECT_EQ(reports.back(), std::make_pair(3, 0));
    EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.0f, 1e-3);
}

TEST_F(PagingTest, TheSnapBiasFollowsTheDragDirectionAndIsSharedByEveryPager) {
    ui::ScrollRect* s1 = Pager("One", 3);
    ui::ScrollRect* s2 = Pager("Two", 3, 300);
    auto* p1 = s1->gameObject()->AddComponent<ScrollPage>();
    auto* p2 = s2->gameObject()->AddComponent<ScrollPage>();
    Frames(10);
    EXPECT_FLOAT_EQ(ScrollPage::thresholdValue, 0.2f);
    ui::PointerEventData data(eventSystem);
    // From 0 to 0.45: a drag towards the end compares with 0.65, page 1 wins.
    ScrollPage::prePos = 0;
    s1->set_horizontalNormalizedPosition(0.45f);
    p1->OnEndDrag(data);
    EXPECT_EQ(p1->currentPageIndex, 1);
    // The other pager inherits prePos 0.45: its 0.3 counts as a drag towards the start and is
    // compared with 0.1 (page 0); with a prePos of its own (0) it would have been page 1.
    s2->set_horizontalNormalizedPosition(0.3f);
    p2->OnEndDrag(data);
    EXPECT_EQ(p2->currentPageIndex, 0);
    // From 1 to 0.55 (towards the start): compared with 0.35, page 1 again.
    ScrollPage::prePos = 1;
    s1->set_horizontalNormalizedPosition(0.55f);
    p1->OnEndDrag(data);
    EXPECT_EQ(p1->currentPageIndex, 1);
}

TEST_F(PagingTest, PageDotsFollowThePageCount) {
    ui::ScrollRect* s = Pager("Pager", 3);
    GameObject* dots = Place(canvas->transform(), "Dots", 100, 50, 100, 20);
    auto* group = dots->AddComponent<ui::ToggleGroup>();
    GameObject* dotTemplate = Place(canvas->transform(), "Dot", 0, 0, 10, 10);
    auto* dotToggle = dotTemplate->AddComponent<ui::Toggle>();
    dotTemplate->SetActive(false);
    auto* page = s->gameObject()->AddComponent<ScrollPage>();
    // The mark is set up by scene data before it wakes.
    auto markGo = GameObject::Create("Mark");
    markGo->SetActive(false);
    auto* mark = markGo->AddComponent<hall::ScrollPageMark>();
    mark->scrollPage = page;
    mark->toggleGroup = group;
    mark->toggleTemplate = dotToggle;
    markGo->SetActive(true);
    Frames(10);
    ASSERT_EQ(mark->toggleList.size(), 3u);
    EXPECT_EQ(dots->transform()->childCount(), 3);
    EXPECT_TRUE(mark->toggleList[0]->isOn());
    mark->OnScrollPageChanged(2, 1);
    EXPECT_EQ(mark->toggleList.size(), 2u);
    EXPECT_EQ(dots->transform()->childCount(), 2);
    EXPECT_TRUE(mark->toggleList[1]->isOn());
}

TEST_F(PagingTest, PageViewPagesAndTheDragProjection) {
    auto make = [&](const std::string& name, int children, float width) {
        ui::ScrollRect* s = ScrollView(canvas->transform(), name, 0, 0, 1000, 100, width, 100);
        for (int i = 0; i < children; ++i) Place(s->content(), std::to_string(i), 0, 0, 10, 10);
        s->gameObject()->SetActive(false);  // added like scene data: the pages come when it wakes
        auto* pv = s->gameObject()->AddComponent<PageView>();
        s->gameObject()->SetActive(true);
        return std::make_pair(s, pv);
    };
    auto [s4, pv4] = make("Four", 4, 4000);
    ASSERT_EQ(pv4->posList().size(), 4u);
    EXPECT_FLOAT_EQ(pv4->posList()[1], 1.0f / 3);
    EXPECT_FLOAT_EQ(pv4->posList()[2], 2.0f / 3);
    EXPECT_EQ(make("One", 1, 1000).second->posList(), (std::vector<float>{0, 1}));
    EXPECT_EQ(make("None", 0, 1000).second->posList(), (std::vector<float>{0, 1}));
    // As wide as the view: nothing to divide by; the middle pages stand at the start.
    EXPECT_EQ(make("Flat", 3, 1000).second->posList(), (std::vector<float>{0, 0, 1}));

    std::vector<int> changes;
    pv4->OnPageChanged = [&](int i) { changes.push_back(i); };
    ui::PointerEventData data(eventSystem);
    for (auto [sensitivity, expected] : {std::pair{0.0f, 1}, {1.0f, 2}}) {
        pv4->sensitivity = sensitivity;
        s4->set_horizontalNormalizedPosition(0.1f);
        pv4->OnBeginDrag(data);
        s4->set_horizontalNormalizedPosition(0.35f);  // released here after dragging 0.25
        pv4->OnEndDrag(data);
        EXPECT_EQ(pv4->currentPageIndex(), expected) << sensitivity;
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
    Frames(30);
    EXPECT_NEAR(s4->horizontalNormalizedPosition(), 2.0f / 3, 1e-3);
    pv4->pageTo(9);  // no such page
    pv4->pageTo(0);
    EXPECT_NEAR(s4->horizontalNormalizedPosition(), 0, 1e-4);
    EXPECT_EQ(changes.back(), 0);
}

TEST_F(PagingTest, BannerSlidesOnOrBackByTheRestOfTheItem) {
    GameObject* banner = Place(canvas->transform(), "Banner", 0, 0, 200, 100);
    GameObject* container = Place(banner->transform(), "Container", 0, 0, 600, 100);
    GameObject* item = Place(container->transform(), "Item", 0, 0, 200, 100);
    auto* move = banner->AddComponent<BannerMove>();
    move->moveItem = item;
    Frame();
    ui::PointerEventData data(eventSystem);
    struct Case {
        float drag, slide;
    };
    for (Case c : {Case{60, -60}, {130, 70}, {-100, -100}, {260, -60}}) {
        container->transform()->set_localPosition({0, 0, 0});
        data.position = {300, 50};
        move->OnBeginDrag(data);
        data.position = {300 + c.drag, 50};
        move->OnEndDrag(data);
        EXPECT_FLOAT_EQ(move->slide(), c.slide) << c.drag;
        Frames(30);
        EXPECT_FALSE(move->sliding());
        EXPECT_NEAR(container->transform()->localPosition().x, c.slide, 1e-3) << c.drag;
    }
}

TEST_F(PagingTest, ADragThatInterruptsABannerSlideStartsItsOwnSlideFromTheBeginning) {
    GameObject* banner = Place(canvas->transform(), "Banner", 0, 0, 200, 100);
    GameObject* container = Place(banner->transform(), "Container", 0, 0, 600, 100);
    GameObject* item = Place(container->transform(), "Item", 0, 0, 200, 100);
    auto* move = banner->AddComponent<BannerMove>();
    move->moveItem = item;
    Frame();
    ui::PointerEventData data(eventSystem);
    data.position = {300, 50};
    move->OnBeginDrag(data);
    data.position = {430, 50};
    move->OnEndDrag(data);
    Frames(3);  // part of the way
    ASSERT_TRUE(move->sliding());
    data.position = {300, 50};
    move->OnBeginDrag(data);
    data.position = {360, 50};
    move->OnEndDrag(data);
    float from = container->transform()->localPosition().x;
    Frame();
    // One frame of 0.02 s at speed 5 is a tenth of the new slide of -60, not more.
    EXPECT_NEAR(container->transform()->localPosition().x - from, -6, 1e-3);
}

TEST_F(PagingTest, ScrollViewMoveSlidesOneItemAtATime) {
    GameObject* view = Place(canvas->transform(), "View", 0, 0, 200, 100);
    GameObject* container = Place(view->transform(), "Container", 0, 0, 600, 100);
    GameObject* item = Place(container->transform(), "Item", 0, 0, 150, 100);
    auto* move = view->AddComponent<hall::ScrollViewMove>();
    move->moveItem = item;
    Frame();
    float x0 = container->transform()->localPosition().x;
    move->MoveRight();
    move->MoveRight();  // ignored while sliding
    Frames(30);
    EXPECT_NEAR(container->transform()->localPosition().x, x0 - 150, 1e-3);
    move->MoveLeft();
    Frames(30);
    EXPECT_NEAR(container->transform()->localPosition().x, x0, 1e-3);
}

// Records the drag steps an object is sent.
class DragLog : public engine::Behaviour,
                public ui::IBeginDragHandler,
                public ui::IDragHandler,
                public ui::IEndDragHandler {
public:
    void OnBeginDrag(ui::PointerEventData&) override { Log().push_back(gameObject()->name() + ":Begin"); }
    void OnDrag(ui::PointerEventData&) override { Log().push_back(gameObject()->name() + ":Drag"); }
    void OnEndDrag(ui::PointerEventData&) override { Log().push_back(gameObject()->name() + ":End"); }
};

TEST_F(PagingTest, DragExResendsToContainersAndOtherScrollersWithoutLooping) {
    GameObject* scroller = Place(canvas->transform(), "Scroller", 100, 100, 300, 300);
    scroller->AddComponent<Panel>();
    scroller->AddComponent<DragLog>();
    GameObject* container = Place(scroller->transform(), "Container", 0, 0, 300, 300);
    container->AddComponent<Panel>();
    container->AddComponent<DragLog>();
    // The relay itself sits on a "Container" that the pointer hits.
    container->AddComponent<hall::DragEx>();
    Take();
    Drag(200, 200, 60, 0, 3);
    auto log = Take();
    // The pointer is over the container: it gets each step from the event system and once more
    // re-sent (a "Container" always is), and the relay does not go round again on that re-send;
    // the scroller under it gets every step re-sent.
    auto count = [&](const std::string& what) { return std::count(log.begin(), log.end(), what); };
    EXPECT_EQ(count("Scroller:Begin"), 1);
    EXPECT_EQ(count("Scroller:End"), 1);
    EXPECT_GE(count("Scroller:Drag"), 1);
    EXPECT_EQ(count("Container:Begin"), 2);
    EXPECT_EQ(count("Container:End"), 2);
}

}  // namespace
