// The virtualised list under injected drags: a horizontal list fills along x as it is dragged and
// flung; a looping list with cells of their own sizes wraps around both ends in the middle of a
// drag and of a fling, refills only the cells that come into view, keeps each cell's data right
// and reuses a bounded set of views; jumps and switching the loop off keep the place.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/ui/ui_types.h"
#include "tests/engine/ui/widget_scene.h"
#include "ui/list_adapters.h"
#include "ui/ui_registration.h"

using namespace ui_test;
using hall::CellView;

namespace {

class ListScrollingTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        engine::ui::RegisterUiTypes();
        hall::RegisterHallUiTypes();
    }
    // A list at (100, y) of the screen, w by h, over a scroll view.
    lists::Scroller* List(float y, float w, float h, lists::Scroller::ScrollDirectionEnum direction) {
        scroll = ScrollView(canvas->transform(), "List", 100, y, w, h, w, h);
        auto* list = scroll->gameObject()->AddComponent<lists::Scroller>();
        list->scrollDirection = direction;
        Frame();  // the event system takes the pointer from its first frame on
        return list;
    }
    CellView* Template(float w, float h) {
        GameObject* go = Place(canvas->transform(), "Cell", 0, 0, w, h);
        go->SetActive(false);
        return go->AddComponent<CellView>();
    }
    // The fill callback notes what it was given and writes the data index into the cell's label.
    void Record(hall::ScrollerAdapter* adapter) {
        adapter->AddChangeItemListener([this](engine::Transform* t, int data, int cell) {
            fills.emplace_back(data, cell);
            labels[t] = data;
        });
    }
    std::vector<std::pair<int, int>> TakeFills() {
        std::vector<std::pair<int, int>> out;
        out.swap(fills);
        return out;
    }
    // The views on screen are exactly the cell places that meet the view, each once, each placed
    // at its place with its data's size, and showing the data of its place.
    void ExpectViewsMatchTheView(lists::Scroller* list, float viewLength, const std::vector<float>& sizes) {
        const float start = list->ScrollPosition(), end = start + viewLength;
        std::set<int> expected, shown;
        for (int c = 0; c < list->NumberOfCellIndexes(); ++c)
            if (list->CellStart(c) < end &&
                list->CellStart(c) + sizes[static_cast<std::size_t>(c) % sizes.size()] > start)
                expected.insert(c);
        const bool horizontal = list->scrollDirection == lists::Scroller::ScrollDirectionEnum::Horizontal;
        for (const auto& v : list->activeCells()) {
            lists::CellView* view = v.get();
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(shown.insert(view->cellIndex).second) << "cell " << view->cellIndex << " twice";
            EXPECT_EQ(view->dataIndex, view->cellIndex % list->NumberOfCells());
            EXPECT_EQ(labels[view->transform()], view->dataIndex) << "cell " << view->cellIndex;
            auto* r = ui::AsRect(view->transform());
            const float size = sizes[static_cast<std::size_t>(view->dataIndex)];
            if (horizontal) {
                EXPECT_FLOAT_EQ(r->anchoredPosition().x, list->CellStart(view->cellIndex));
                EXPECT_FLOAT_EQ(r->rect().width, size);
            } else {
                EXPECT_FLOAT_EQ(r->anchoredPosition().y, -list->CellStart(view->cellIndex));
                EXPECT_FLOAT_EQ(r->rect().height, size);
            }
        }
        EXPECT_EQ(shown, expected) << "at " << start;
    }

    ui::ScrollRect* scroll = nullptr;
    std::vector<std::pair<int, int>> fills;
    std::map<engine::Transform*, int> labels;
};

TEST_F(ListScrollingTest, AHorizontalListFillsAlongXAsItIsDraggedAndFlung) {
    lists::Scroller* list = List(100, 300, 100, lists::Scroller::ScrollDirectionEnum::Horizontal);
    auto* c = canvas->AddComponent<hall::ScrollerController>();
    c->myScroller = list;
    c->cellView = Template(60, 100);
    c->returnHigh = false;  // a horizontal list measures its cells by their width
    Record(c);
    c->InitScroller(50);
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_FALSE(scroll->vertical);
    EXPECT_FLOAT_EQ(scroll->content()->rect().width, 3000);
    EXPECT_EQ(TakeFills(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    const std::vector<float> sizes(50, 60.0f);
    ExpectViewsMatchTheView(list, 300, sizes);
    // Leftwards by 150 in five steps: the drag takes hold after the first, so the content moves 120.
    Drag(380, 150, -150, 0, 5, false);
    EXPECT_NEAR(list->ScrollPosition(), 120, 0.01);
    ExpectViewsMatchTheView(list, 300, sizes);
    EXPECT_EQ(TakeFills(), (std::vector<std::pair<int, int>>{{5, 5}, {6, 6}}));
    // Let go while moving: the fling carries on, every frame's views still match the view.
    MoveTo(200, 150);
    Release(170, 150);
    float before = list->ScrollPosition();
    for (int i = 0; i < 60; ++i) {
        Frame();
        ExpectViewsMatchTheView(list, 300, sizes);
    }
    EXPECT_GT(list->ScrollPosition(), before + 60);
    EXPECT_LE(scroll->content()->childCount(), 7);  // views are reused, not made per item
}

class LoopingListTest : public ListScrollingTest {
protected:
    // Seven items of 40 and 60 in turn, 340 in all, in a list 200 high whose top is at y 500.
    void SetUp() override {
        ListScrollingTest::SetUp();
        list = List(300, 300, 200, lists::Scroller::ScrollDirectionEnum::Vertical);
        m = canvas->AddComponent<hall::MultipleCellScrollerController>();
        m->myScroller = list;
        m->CellViews = {Template(300, 40), Template(300, 60)};
        m->AddGetCellSizeListener([this](int i) { return sizes[static_cast<std::size_t>(i)]; });
        m->AddGetCellTypeListener([](int i) { return i % 2; });
        Record(m);
        m->InitScroller(7);
        m->ToggleLoop();
        TakeFills();
    }
    std::vector<float> sizes{40, 60, 40, 60, 40, 60, 40};
    lists::Scroller* list = nullptr;
    hall::MultipleCellScrollerController* m = nullptr;
};

TEST_F(LoopingListTest, ADragWrapsAroundBothEndsAndRefillsOnlyWhatComesIntoView) {
    ASSERT_TRUE(list->Loop());
    EXPECT_EQ(list->NumberOfCellIndexes(), 21);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 340);  // item 0 of the middle copy at the top
    ExpectViewsMatchTheView(list, 200, sizes);
    // Exact places first: no fling after a release.
    scroll->inertia = false;
    // Down past the start: the drag takes hold at 450, five more pixels show item 6 above item 0.
    Press(250, 480);
    MoveTo(250, 450);
    MoveTo(250, 445);
    EXPECT_NEAR(list->ScrollPosition(), 675, 0.01);  // 335 in the copy after
    ExpectViewsMatchTheView(list, 200, sizes);
    // Items 0 to 3 stayed on screen through the jump: only item 6 was filled.
    EXPECT_EQ(TakeFills(), (std::vector<std::pair<int, int>>{{6, 13}}));
    Release(250, 445);
    // Two drags of 200 up, past the end: 335 + 400 is 735 from the start of the first copy,
    // which is 395 in the middle one.
    for (int drag = 0; drag < 2; ++drag) {
        Press(250, 310);
        MoveTo(250, 340);
        for (int i = 1; i <= 5; ++i) {
            MoveTo(250, 340 + 40.0f * i);
            ExpectViewsMatchTheView(list, 200, sizes);
            EXPECT_GE(list->ScrollPosition(), 340);
            EXPECT_LT(list->ScrollPosition(), 680);
        }
        Release(250, 540);
    }
    EXPECT_NEAR(list->ScrollPosition(), 395, 0.01);
    // Each fill was of a cell coming into view below: the data ran on round the end in order.
    std::vector<std::pair<int, int>> filled = TakeFills();
    ASSERT_GE(filled.size(), 7u);
    for (std::size_t i = 1; i < filled.size(); ++i)
        EXPECT_EQ(filled[i].first, (filled[i - 1].first + 1) % 7) << "fill " << i;
    // A fling upwards wraps on by itself.
    scroll->inertia = true;
    Press(250, 310);
    MoveTo(250, 340);
    MoveTo(250, 400);
    MoveTo(250, 470);
    Release(250, 540);
    float travelled = 0, last = list->ScrollPosition();
    for (int i = 0; i < 90; ++i) {
        Frame();
        ExpectViewsMatchTheView(list, 200, sizes);
        float now = list->ScrollPosition();
        travelled += now >= last ? now - last : now + 340 - last;
        last = now;
    }
    EXPECT_GT(travelled, 340);  // more than once round
    // However far it went, a handful of views did it all.
    EXPECT_LE(scroll->content()->childCount(), 8);
}

TEST_F(LoopingListTest, JumpsLandInTheMiddleCopyAndTheLoopSwitchesOffInPlace) {
    m->JumpToDataIndex(3, 0, 0, true);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 340 + 140);
    ExpectViewsMatchTheView(list, 200, sizes);
    m->JumpToDataIndex(6, 0, 0.5f, true);  // half of item 6 above the view: 300 + 20 into the copy
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 340 + 320);
    ExpectViewsMatchTheView(list, 200, sizes);
    // Off again: item 6 stays first in view, 20 into it, and the list ends at its last item.
    m->ToggleLoop();
    EXPECT_FALSE(list->Loop());
    EXPECT_EQ(list->NumberOfCellIndexes(), 7);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 140);  // clamped: 320 would show past the end
    TakeFills();
    m->JumpToDataIndex(1, 0, 0.25f, true);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 55);
    m->ToggleLoop();
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 340 + 55);
    ExpectViewsMatchTheView(list, 200, sizes);
    // A place far along lands in the middle copy at once.
    list->set_ScrollPosition(340 * 1000 + 55);
    EXPECT_NEAR(list->ScrollPosition(), 340 + 55, 0.01);
    ExpectViewsMatchTheView(list, 200, sizes);
    // A reload while looping starts at item 0 of the middle copy again.
    m->RefreshScroller(7, 0);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 340);
    ExpectViewsMatchTheView(list, 200, sizes);
}

TEST_F(ListScrollingTest, ALoopShorterThanTheViewRepeatsToFillIt) {
    lists::Scroller* list = List(300, 300, 200, lists::Scroller::ScrollDirectionEnum::Vertical);
    auto* c = canvas->AddComponent<hall::ScrollerController>();
    c->myScroller = list;
    c->cellView = Template(300, 30);
    Record(c);
    list->ToggleLoop();  // before the data comes: the first load loops
    c->InitScroller(2);  // 60 of data in a view 200 high
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 60);
    EXPECT_GE(list->NumberOfCellIndexes(), 2 * 6);
    ExpectViewsMatchTheView(list, 200, {30, 30});
    Drag(250, 480, 0, -250, 5);
    for (int i = 0; i < 30; ++i) {
        Frame();
        ExpectViewsMatchTheView(list, 200, {30, 30});
    }
}

}  // namespace
