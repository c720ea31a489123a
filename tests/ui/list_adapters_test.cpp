// The list adapters over the virtualised list, and the pooled cell source: cells filled by the
// script callback as they come into view and recycled as they leave, template choice and sizes,
// jumps, the recycle hook, bad data sources, and pools made, grown, given back and dropped.
#include "ui/list_adapters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_bundle.h"
#include "engine/core/debug.h"
#include "engine/ui/ui_types.h"
#include "framework/resource_manager.h"
#include "packages/lists/loop_cell_table.h"
#include "packages/lists/loop_scroll_rect.h"
#include "tests/ui/grid_scene.h"
#include "tools/hallpack/pack.h"
#include "ui/init_on_start.h"
#include "ui/resource_item.h"

using namespace grid_test;
using hall::CellView;
using hall::MultipleCellScrollerController;
using hall::ScrollerController;
namespace fs = std::filesystem;

namespace {

// Runs the script-facing list adapters, the pooled cell source and the loop lists against real
// scroll views, and checks which cells are filled, reused or given back. An adapter test makes a
// list and inactive templates, assigns them to a controller and then calls InitScroller, which
// starts the filling. The pool tests add a temporary bundle, from which pools and loop lists take
// their cells by bundle and template name. Log messages are collected for the error cases. The
// resource manager, the pool owner and the loop cell table are shared static state, so the tests
// reset them around their own work.
class ListAdaptersTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        engine::Debug::ResetForTests();
        // The handler captures this, so it may not outlive the fixture; the id is kept for
        // TearDown to remove it.
        logId_ = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    }
    void TearDown() override {
        // Removed before the base teardown, so that nothing logged from there on reaches this
        // object.
        engine::Debug::RemoveHandler(logId_);
        GridFixture::TearDown();
    }
    // A list 200 high over a scroll view; templates of the given heights.
    lists::Scroller* MakeList() {
        GameObject* view = NewRect(canvasGo->transform(), "List", {300, 200}, {0, 1}, {0, 1}, {0, 0});
        listContent =
            ui::AsRect(NewRect(view->transform(), "Content", {300, 200}, {0, 1}, {0, 1}, {0, 0})->transform());
        view->AddComponent<ui::ScrollRect>()->set_content(listContent);
        // Only vertical scrolling is left on, to match the lists here, which measure cells by
        // height.
        view->GetComponent<ui::ScrollRect>()->horizontal = false;
        return view->AddComponent<lists::Scroller>();
    }
    CellView* Template(const std::string& name, float height) {
        GameObject* go = NewRect(canvasGo->transform(), name, {300, height}, {0.5f, 0.5f}, {0, 1}, {0, 0});
        // The template is there to be cloned and stays inactive, so it never shows as a row
        // itself.
        go->SetActive(false);
        return go->AddComponent<CellView>();
    }
    // Counts all children of the content, shown or not, so it also bounds how many views were ever
    // made and kept.
    int Views() const { return listContent->childCount(); }
    ui::RectTransform* listContent = nullptr;
    std::vector<std::string> logs;
    std::uint64_t logId_ = 0;
};

TEST_F(ListAdaptersTest, CellsAreFilledAsTheyComeIntoViewAndRecycledAsTheyLeave) {
    lists::Scroller* list = MakeList();
    auto* c = canvasGo->AddComponent<ScrollerController>();
    c->myScroller = list;
    c->cellView = Template("Row", 40);
    std::vector<std::pair<int, int>> filled;
    c->AddChangeItemListener([&](engine::Transform*, int data, int cell) { filled.emplace_back(data, cell); });
    c->InitScroller(100);
    // InitScroller also makes the controller the list's delegate, which is how the list asks it
    // for counts, sizes and views.
    EXPECT_EQ(list->Delegate(), c);
    EXPECT_EQ(filled.size(), 5u);  // 200 / 40
    EXPECT_EQ(filled.front(), std::make_pair(0, 0));
    filled.clear();
    list->set_ScrollPosition(100);  // 100..300: rows 2..7
    // Rows 2 to 4 were already in view and keep their cells, so the callback runs only for the
    // three that come in.
    EXPECT_EQ(filled, (std::vector<std::pair<int, int>>{{5, 5}, {6, 6}, {7, 7}}));
    // Steps of 17 are shorter than a row, so rows enter and leave one at a time. A window of 200
    // touches at most six rows of 40; the limit of 7 leaves one to spare, where a list without
    // reuse would make dozens.
    for (float y = 0; y < 3000; y += 17) list->set_ScrollPosition(y);
    EXPECT_LE(Views(), 7);
    EXPECT_FLOAT_EQ(c->GetCellViewSize(list, 0), 40);
    // With returnHigh off the template's width is reported instead, as a horizontal list needs.
    c->returnHigh = false;
    EXPECT_FLOAT_EQ(c->GetCellViewSize(list, 0), 300);
}

TEST_F(ListAdaptersTest, TemplatesBySizeAndTypeWithOutOfRangeTypesFallingBackToTheFirst) {
    lists::Scroller* list = MakeList();
    auto* m = canvasGo->AddComponent<MultipleCellScrollerController>();
    m->myScroller = list;
    m->CellViews = {Template("A", 50), Template("B", 50), Template("C", 50)};
    // Without a size callback the adapter falls back to 100, whatever the templates' own height
    // is.
    EXPECT_FLOAT_EQ(m->GetCellViewSize(list, 3), 100);  // no size callback
    m->AddGetCellSizeListener([](int) { return 50.0f; });
    // Index 0 gives -1 and index 2 gives 5, both outside the three templates, so they get the
    // first one. Index 1 gives 2, a valid choice, so it gets C.
    m->AddGetCellTypeListener([](int i) { return i == 1 ? 2 : (i == 2 ? 5 : -1); });
    std::vector<std::string> kinds;
    m->AddChangeItemListener([&](engine::Transform* t, int, int) { kinds.push_back(t->name()); });
    // Three cells of 50 make 150, which fits in the view of 200, so one load fills them all, in
    // order.
    m->InitScroller(3);
    EXPECT_EQ(kinds, (std::vector<std::string>{"A(Clone)", "C(Clone)", "A(Clone)"}));
}

TEST_F(ListAdaptersTest, JumpsAlwaysCountTheSpacingAndTheRecycleHookIsReplaced) {
    lists::Scroller* list = MakeList();
    list->spacing = 10;
    auto* c = canvasGo->AddComponent<ScrollerController>();
    c->myScroller = list;
    c->cellView = Template("Row", 40);
    c->InitScroller(100);
    c->JumpToDataIndex(20, 0, 0, false);
    float withoutFlag = list->ScrollPosition();
    // Goes back to the top first, so that the second jump has to move the list and can't pass by
    // standing still.
    c->JumpToDataIndex(0, 0, 0, true);
    c->JumpToDataIndex(20, 0, 0, true);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), withoutFlag);
    // Each row takes 40 plus 10 of spacing, so row 20 starts at 1000 whether the last argument is
    // true or false.
    EXPECT_FLOAT_EQ(withoutFlag, 20 * 50);
    std::vector<std::string> first, second;
    c->AddRycycleAction([&](engine::Transform* t) { first.push_back(t->name()); });
    c->AddRycycleAction([&](engine::Transform* t) { second.push_back(t->name()); });
    // At 1000 the view shows rows 20 to 23, since row 24 starts exactly at its end, 1200. Row 60
    // starts at 3000, so none of the four stays and each is recycled. Only the action set last
    // hears of it.
    c->JumpToDataIndex(60, 0, 0, true);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 4u);  // the four rows that were in view, once each
}

TEST_F(ListAdaptersTest, BadDataSourcesGiveClearErrorsAndNoCells) {
    lists::Scroller* list = MakeList();
    auto* m = canvasGo->AddComponent<MultipleCellScrollerController>();
    m->myScroller = list;
    m->InitScroller(3);  // no templates: no cell views
    EXPECT_EQ(Views(), 0);
    // Searches the whole log, because loading may write more than one message.
    EXPECT_NE(
        std::find_if(logs.begin(), logs.end(),
                     [](const std::string& l) { return l.find("no cell view for data index 0") != std::string::npos; }),
        logs.end());
    // A negative count is reported and treated as zero cells, which also makes index 7 invalid for
    // the jump below.
    m->RefreshScroller(-5, 0);
    EXPECT_NE(logs.back().find("negative number of cells"), std::string::npos);
    EXPECT_EQ(list->NumberOfCells(), 0);
    m->JumpToDataIndex(7, 0, 0, true);
    EXPECT_NE(logs.back().find("no data index 7"), std::string::npos);
    auto* orphan = canvasGo->AddComponent<ScrollerController>();
    // A controller with no myScroller throws instead of logging.
    EXPECT_THROW(orphan->InitScroller(1), std::runtime_error);
}

class ResourceItemTest : public ListAdaptersTest {
protected:
    void SetUp() override {
        ListAdaptersTest::SetUp();
        HallFramework::TALMOREX_ResourceManager::ResetForTests();
        fs::create_directories(tmp / "src");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before PackFolder reads it.
        std::ofstream(tmp / "src" / "Cell.prefab.json")
            << R"({"name": "Cell", "components": [{"type": "RectTransform"}], "children": []})";
        hallpack::PackFolder(tmp / "src", tmp / "cells.u3d");
        HallFramework::TALMOREX_ResourceManager::AddBundle("cells.u3d",
                                                           engine::AssetBundle::LoadFromFile(tmp / "cells.u3d"), false);
    }
    void TearDown() override {
        // The manager lets go of its bundles before the files behind them are deleted.
        HallFramework::TALMOREX_ResourceManager::ResetForTests();
        std::error_code ec;
        // The error_code overload keeps a failed delete from throwing out of TearDown.
        fs::remove_all(tmp, ec);
        ListAdaptersTest::TearDown();
    }
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the folder, which is why TearDown removes it.
    fs::path tmp = fs::temp_directory_path() / ("resource_item_" + std::to_string(::getpid()));
};

TEST_F(ResourceItemTest, PoolsAreMadeOnRequestGrowAndTakeTheirObjectsBack) {
    SG::ResourceItem* items = SG::ResourceItem::Instance();
    EXPECT_EQ(SG::ResourceItem::Instance(), items);
    EXPECT_EQ(items->GetObjectFromPool("cells", "Cell"), nullptr);  // unknown pool, no auto-create
    EXPECT_FALSE(items->HasPool("Cell"));
    // The third argument allows the pool to be made on request and the fourth sets its starting
    // size; the object comes back active.
    GameObject* a = items->GetObjectFromPool("cells", "Cell", true, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(items->Pool("Cell")->totalCount(), 3);
    items->GetObjectFromPool("cells", "Cell");
    items->GetObjectFromPool("cells", "Cell");
    items->GetObjectFromPool("cells", "Cell");  // empty: grows by one
    // Three objects were made and four have been taken, so the last request found the pool empty
    // and added one.
    EXPECT_EQ(items->Pool("Cell")->totalCount(), 4);
    items->ReturnObjectToPool(a);
    EXPECT_FALSE(a->activeSelf());
    // All four were out, so the returned object is the only one available.
    EXPECT_EQ(items->Pool("Cell")->availableCount(), 1);
    auto stranger = GameObject::Create("Stranger");
    items->ReturnObjectToPool(stranger.get());  // no membership: ignored
    EXPECT_EQ(items->Pool("Cell")->availableCount(), 1);
    // A name that is no template: an error naming it, and no pool.
    items->InitPool("cells", "Missing", 2);
    EXPECT_FALSE(items->HasPool("Missing"));
    EXPECT_NE(logs.back().find("Missing"), std::string::npos);
    items->DelectPoolItem();
    // The frame lets the destruction take effect, after which the static reference reads as null.
    Frame();
    EXPECT_EQ(SG::ResourceItem::mInstance.get(), nullptr);
    EXPECT_NE(SG::ResourceItem::Instance(), nullptr);  // made afresh on the next use
}

TEST_F(ResourceItemTest, ALoopListFillsFromThePoolsOnStartAndRecordsItsCells) {
    // The table is static and indexed by item, so entries from another test would look like this
    // list's cells. It is cleared again at the end.
    lists::LoopCellTable::ClearForTests();
    std::ofstream(tmp / "src" / "Row.prefab.json")
        << R"({"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [300, 50]}], "children": []})";
    // The folder still holds Cell.prefab.json from SetUp, so this bundle is packed from both
    // files.
    hallpack::PackFolder(tmp / "src", tmp / "rows.u3d");
    HallFramework::TALMOREX_ResourceManager::AddBundle("rows.u3d", engine::AssetBundle::LoadFromFile(tmp / "rows.u3d"),
                                                       false);
    GameObject* view = NewRect(canvasGo->transform(), "Loop", {300, 200}, {0, 1}, {0, 1}, {0, 0});
    view->SetActive(false);  // set up like scene data, then woken
    auto* content = ui::AsRect(NewRect(view->transform(), "Content", {300, 200}, {0, 1}, {0, 1}, {0, 0})->transform());
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->set_content(content);
    scroll->horizontal = false;
    auto* loop = view->AddComponent<lists::LoopScrollRect>();
    // Source and count have to be in place before the view wakes, because InitOnStart fills the
    // list from them in its first frame.
    loop->prefabSource = {"rows", "Row", 4};
    loop->totalCount = 50;
    view->AddComponent<SG::InitOnStart>();
    view->SetActive(true);
    Frame();
    ASSERT_EQ(loop->cells().size(), 4u);  // 200 / 50
    EXPECT_EQ(lists::LoopCellTable::Get(3), loop->cells()[3].get());
    EXPECT_TRUE(SG::ResourceItem::Instance()->HasPool("Row"));
    // Scrolling down by three rows hands the top three back and takes cells for 4..6.
    content->set_anchoredPosition({0, 150});
    Frame();
    // 150 / 50 = 3, so the view now covers 150 to 350, which is items 3 to 6. Item 0 has left the
    // table and item 6 has taken a cell that now bears its index as its name.
    EXPECT_EQ(loop->firstItem(), 3);
    EXPECT_EQ(lists::LoopCellTable::Get(0), nullptr);
    ASSERT_NE(lists::LoopCellTable::Get(6), nullptr);
    EXPECT_EQ(lists::LoopCellTable::Get(6)->name(), "6");
    EXPECT_LE(SG::ResourceItem::Instance()->Pool("Row")->totalCount(), 8);
    // Back at the top, the first items must be filled again under their own names.
    content->set_anchoredPosition({0, 0});
    Frame();
    EXPECT_EQ(loop->firstItem(), 0);
    EXPECT_EQ(lists::LoopCellTable::Get(0)->name(), "0");
    lists::LoopCellTable::ClearForTests();
}

TEST_F(ResourceItemTest, AHorizontalLoopListLaysItsCellsAlongX) {
    lists::LoopCellTable::ClearForTests();
    std::ofstream(tmp / "src" / "Column.prefab.json")
        << R"({"name": "Column", "components": [{"type": "RectTransform", "sizeDelta": [50, 200]}], "children": []})";
    hallpack::PackFolder(tmp / "src", tmp / "columns.u3d");
    HallFramework::TALMOREX_ResourceManager::AddBundle("columns.u3d",
                                                       engine::AssetBundle::LoadFromFile(tmp / "columns.u3d"), false);
    GameObject* view = NewRect(canvasGo->transform(), "Loop", {200, 200}, {0, 1}, {0, 1}, {0, 0});
    auto* content = ui::AsRect(NewRect(view->transform(), "Content", {200, 200}, {0, 1}, {0, 1}, {0, 0})->transform());
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->set_content(content);
    auto* loop = view->AddComponent<lists::LoopHorizontalScrollRect>();
    loop->prefabSource = {"columns", "Column", 4};
    loop->totalCount = 20;
    // Filled by a direct call here, with no InitOnStart; source and count must still be set first.
    // The call also switches the scroll view from both directions to horizontal only.
    loop->RefillCells(5);  // item 5 at the left edge
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_FALSE(scroll->vertical);
    // Twenty columns of 50 make 1000, and starting at item 5 shifts the content left by 5 * 50 =
    // 250.
    EXPECT_FLOAT_EQ(content->rect().width, 1000);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -250);
    ASSERT_EQ(loop->cells().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ui::RectTransform* cell = loop->cells()[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(cell->name(), std::to_string(5 + i));
        EXPECT_FLOAT_EQ(cell->anchoredPosition().x, 50.0f * static_cast<float>(5 + i));
    }
    // Dragged on by two and a half columns: 5 and 6 go, 9 to 11 come.
    content->set_anchoredPosition({-375, 0});
    Frame();
    // 375 / 50 = 7.5, so item 7 is half out on the left. The view reaches to 575, which takes in
    // item 11 at 550.
    EXPECT_EQ(loop->firstItem(), 7);
    EXPECT_EQ(lists::LoopCellTable::Get(5), nullptr);
    ASSERT_NE(lists::LoopCellTable::Get(11), nullptr);
    EXPECT_FLOAT_EQ(ui::AsRect(lists::LoopCellTable::Get(11))->anchoredPosition().x, 550);
    lists::LoopCellTable::ClearForTests();
}

}  // namespace
