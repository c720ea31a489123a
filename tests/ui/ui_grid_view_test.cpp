// The recycling grid: how many cells it keeps and where it puts them, which cells it refills as
// the content scrolls, the content size and its pull-back when the list shrinks, the jumps to
// either end, the scroll listener it installs, and 10,000 items scrolled through with items
// inserted, removed and refreshed on the way.
#include "ui/ui_grid_view.h"

#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "grid_scene.h"

using namespace grid_test;
using hall::UIGridView;

namespace {

class UIGridViewTest : public GridFixture {};

TEST_F(UIGridViewTest, KeepsTheVisibleLinesPlusOneAndPlacesCellsOnTheGrid) {
    UIGridView* grid = MakeGrid({330, 400}, {100, 100}, 3, 100);
    grid->columuSpace = 10;
    grid->rowSpace = 5;
    grid->marginLeft = 4;
    grid->marginTop = 2;
    Frame();
    EXPECT_EQ(grid->totalCount(), 5);
    EXPECT_EQ(content->childCount(), 15);
    EXPECT_EQ(ActiveNames().size(), 15u);
    engine::Transform* c0 = content->Find("0");
    engine::Transform* c4 = content->Find("4");
    ASSERT_TRUE(c0 && c4);
    EXPECT_EQ(c0->localPosition(), engine::Vector3(4, -2, 0));
    EXPECT_EQ(c4->localPosition(), engine::Vector3(4 + 110, -2 - 105, 0));
    // Content: 34 lines of 100 with 33 gaps of 5, plus the margins.
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 2 + 34 * 100 + 33 * 5);
    // The first build fills each visible cell twice: once for the count, once back at the top.
    EXPECT_EQ(fills.size(), 30u);
}

TEST_F(UIGridViewTest, ScrollingWithinALineRefillsNothingAndCrossingOneRefillsTheEnteringCellsInOrder) {
    MakeGrid({300, 400}, {100, 100}, 3, 100);
    Frame();
    fills.clear();
    ScrollTo(60);
    EXPECT_TRUE(fills.empty());
    ScrollTo(110);
    EXPECT_EQ(fills, (std::vector<int>{15, 16, 17}));
    EXPECT_EQ(content->Find("0"), nullptr);  // line 0's cells now show line 5
    fills.clear();
    ScrollTo(0);
    EXPECT_EQ(fills, (std::vector<int>{0, 1, 2}));
}

TEST_F(UIGridViewTest, AnEmptyListHasOnlyItsMarginsAndShowsNoCells) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 0);
    grid->marginTop = 7;
    grid->marginBottom = 3;
    grid->rowSpace = 5;
    Frame();
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 7 + 3 - 5);
    EXPECT_TRUE(ActiveNames().empty());
}

TEST_F(UIGridViewTest, ShrinkingNearTheEndPullsTheContentBack) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 60);  // 20 lines: 2000 high
    Frame();
    ScrollTo(1550);
    grid->SetChildCount(30);  // 10 lines: 1000 high
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
    EXPECT_EQ(ActiveNames().back(), "29");
}

TEST_F(UIGridViewTest, BackBottomOnAShortListMovesTheContentButRefillsNothing) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 6);
    Frame();
    fills.clear();
    grid->BackBottom();
    EXPECT_FLOAT_EQ(content->localPosition().y, 200 - 400);
    EXPECT_TRUE(fills.empty());
    // On a long list it shows the last lines.
    grid->SetChildCount(100);
    fills.clear();
    grid->BackBottom();
    // 34 lines, 5 kept: from line 30 on.
    EXPECT_EQ(fills.front(), 90);
    EXPECT_EQ(fills.back(), 99);
}

TEST_F(UIGridViewTest, SetChildCountRefillsEveryVisibleCellWithOrWithoutForce) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 30);
    Frame();
    fills.clear();
    grid->SetChildCount(30, false);
    EXPECT_EQ(fills.size(), 15u);
    fills.clear();
    grid->SetChildCount(30, true);
    EXPECT_EQ(fills.size(), 15u);
    fills.clear();
    grid->RefreshViewItem();
    EXPECT_EQ(fills.size(), 15u);
}

TEST_F(UIGridViewTest, CountsAndIndexesOutOfRangeAreIgnoredAndZeroPerLineIsOne) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 0, 10);
    Frame();
    EXPECT_EQ(grid->maxPerLine, 1);
    EXPECT_EQ(content->childCount(), 5);
    grid->SetChildCount(-4);
    EXPECT_EQ(grid->childCount, 0);
    EXPECT_TRUE(ActiveNames().empty());
    grid->AddChild(-1);
    grid->RemoveChild(0);
    EXPECT_EQ(grid->childCount, 0);
    grid->AddChild(0);
    grid->RemoveChild(1);  // only index 0 exists
    EXPECT_EQ(grid->childCount, 1);
}

TEST_F(UIGridViewTest, ReBuildReplacesRuntimeScrollListenersButKeepsPersistentOnes) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 30);
    Frame();
    int runtime = 0;
    scroll->onValueChanged.AddListener([&](Vector2) { ++runtime; });
    scroll->onValueChanged.AddPersistentListener({engine::Ref<engine::Object>(canvasGo.get()), "Nothing", {}, false});
    grid->ReBuild();
    ScrollTo(50);
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(scroll->onValueChanged.GetPersistentEventCount(), 1);
    fills.clear();
    ScrollTo(250);  // the grid's own listener is there
    EXPECT_FALSE(fills.empty());
}

TEST_F(UIGridViewTest, AGridRemovedFromItsScrollViewStopsListening) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 100);
    Frame();
    engine::Object::DestroyImmediate(grid);
    ScrollTo(450);  // the scroll view reports; nothing of the grid is left to call
    EXPECT_FALSE(scroll->onValueChanged.hasRuntimeListeners());
}

TEST_F(UIGridViewTest, ALongerLineWithoutARebuildGetsTheCellsItNeeds) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 100);
    Frame();
    grid->SetMaxPerLine(4);  // no rebuild: 5 lines of 4 now in view, 15 cells so far
    grid->RefreshViewItem();
    EXPECT_EQ(ActiveNames().size(), 20u);
}

TEST_F(UIGridViewTest, AFlatTemplateIsRefusedWithAnError) {
    engine::Debug::ResetForTests();
    std::vector<std::string> logs;
    auto id = engine::Debug::AddMainThreadHandler(
        [&](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    UIGridView* grid = MakeGrid({300, 400}, {100, 0}, 3, 100);
    Frame();
    engine::Debug::RemoveHandler(id);
    EXPECT_EQ(grid->totalCount(), 0);
    EXPECT_EQ(content->childCount(), 0);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("no size along the scroll direction"), std::string::npos);
}

TEST_F(UIGridViewTest, ARenamedCellIsTakenAsFree) {
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 100);
    Frame();
    content->Find("4")->gameObject()->set_name("not a number");
    grid->RefreshViewItem();
    EXPECT_NE(content->Find("4"), nullptr);
    EXPECT_EQ(ActiveNames().size(), 15u);
}

TEST_F(UIGridViewTest, ScrollingTenThousandItemsReusesFewCellsAndKeepsEveryCellsDataRight) {
    for (int i = 0; i < 10000; ++i) data.push_back("item " + std::to_string(i));
    UIGridView* grid = MakeGrid({300, 400}, {100, 100}, 3, 10000);
    grid->rowSpace = 4;
    Frame();
    const int limit = (4 + 1) * 3;  // four lines in view, one more line
    std::vector<engine::Transform*> firstCells;
    for (int i = 0; i < content->childCount(); ++i) firstCells.push_back(content->GetChild(i));
    float y = 0;
    int step = 0;
    while (y < 300000) {
        y += 37;
        ScrollTo(y);
        ASSERT_LE(content->childCount(), limit);
        if (++step % 500 == 0) {
            // Mid-scroll: an item goes in at the top of the view, one goes out further down, one
            // changes in place; the script updates its data and asks the grid to refill.
            int first = grid->scrollLineIndex() * 3;
            data.insert(data.begin() + first, "new " + std::to_string(step));
            grid->AddChild(first);
            data.erase(data.begin() + first + 5);
            grid->RemoveChild(first + 5);
            data[static_cast<std::size_t>(first + 7)] = "changed " + std::to_string(step);
            grid->RefreshViewItem();
        }
        ExpectCellsShowTheirData();
        if (HasFailure()) return;
    }
    // The same cell objects all the way: reused, never replaced.
    ASSERT_EQ(content->childCount(), limit);
    for (int i = 0; i < limit; ++i) EXPECT_EQ(content->GetChild(i), firstCells[static_cast<std::size_t>(i)]);
    // Refills reuse free cells in slot order: the line that left the top comes back at the bottom.
    fills.clear();
    ScrollTo(y + 104);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0] + 1, fills[1]);
    EXPECT_EQ(fills[1] + 1, fills[2]);
}

}  // namespace
