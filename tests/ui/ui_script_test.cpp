// The grid, dropdown and widget classes as scripts use them: a grid filled by a script function,
// a dropdown filled and listened to through DropdownUI, the custom dropdown's own members, and a
// toggle's event from the engine's UI module.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/toggle.h"
#include "packages/lists/scroller.h"
#include "tests/engine/ui/dropdown_scene.h"
#include "tests/scripting/script_ui_fixture.h"
#include "tests/ui/grid_scene.h"
#include "ui/custom_dropdown.h"
#include "ui/list_adapters.h"
#include "ui/scroll_page.h"
#include "ui/ui_registration.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// Adds the hall's UI types and bindings to what the base fixture registers, so scripts can name
// classes such as UIGridView and PageView.
class UiScriptTest : public script_ui::ScriptUiFixture {
protected:
    void RegisterMore() override {
        hall::RegisterHallUiTypes();
        hall::RegisterHallUiBindings();
    }
};

// The view is 300 x 200 with cells of 100 x 100, three to a line, so two lines are in view and all
// five items fit.
TEST_F(UiScriptTest, AScriptFillsTheGridsCells) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    GameObject* gridGo = grid_test::NewRect(canvas->transform(), "Grid", {300, 200}, {0, 1}, {0, 1}, {0, 0});
    auto* content =
        ui::AsRect(grid_test::NewRect(gridGo->transform(), "Content", {300, 200}, {0, 1}, {0, 1}, {0, 0})->transform());
    gridGo->AddComponent<ui::ScrollRect>()->set_content(content);
    GameObject* cell = grid_test::NewRect(canvas->transform(), "Cell", {100, 100}, {0, 1}, {0, 1}, {0, 0});
    // The template is switched off so that only the grid's copies of it count as cells.
    cell->SetActive(false);
    SetGlobal("gridGo", gridGo);
    SetGlobal("cell", cell);
    Run(R"(
        log = {}
        grid = gridGo:AddComponent("UIGridView")
        grid.viewPort = Engine.Vector2.New(300, 200)
        grid.maxPerLine = 3
        grid.Child = cell
        grid:AddChangeItemListener(function(t, i) log[#log + 1] = t.name .. ":" .. i end)
    )");
    Frame();
    // The listener reads the global log on each call, so it writes to the new table. Emptying it
    // here leaves just the fills that the new count causes, one for each index from 0 to 4, and
    // they arrive without another frame.
    Run("log = {} grid.ChildCount = 5");
    EXPECT_EQ(ScriptLog(), "0:0 1:1 2:2 3:3 4:4");
    // The script never sets arrangement, so the last comparison checks the default as well as the
    // bound enum.
    Run("shown = grid.ChildCount  perLine = grid.MaxPerLine  vertical = grid.arrangement == "
        "UIGridView.Arrangement.Vertical");
    EXPECT_EQ(Global<int>("shown"), 5);
    EXPECT_EQ(Global<int>("perLine"), 3);
    EXPECT_TRUE(Global<bool>("vertical"));
}

// Indexes count from 0: node 2 of A, B, C is "C". The listener is added after SetDropdown has
// chosen index 1, so that first choice is not in the log.
TEST_F(UiScriptTest, DropdownsFromScripts) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    auto* d = ui_test::BuildDropdown<hall::CustomDropdown>(canvas->transform(), 100, 400);
    // The DropdownUI helpers are given the transform, while the dropdown's own members are called
    // on the component.
    SetGlobal("dd", d->transform());
    SetGlobal("custom", d);
    // The caption is read before UpdateDropdownView replaces the three options with two. The
    // colour call falls back to the present highlight colour if Color32 is not bound. An empty
    // option list must raise a script error, which pcall turns into ok = true.
    Run(R"(
        log = {}
        DropdownUI.SetDropdown(dd, 1, {"A", "B", "C"}, nil)
        DropdownUI.AddDropdownOnValueChange(dd, function(v) log[#log + 1] = "changed " .. v end)
        DropdownUI.SetCurrentNode(dd, 2)
        caption = custom.captionText.text
        custom:UpdateDropdownView({"X", "Y"})
        count = #custom.options
        custom:SetHighlightedColor(Engine.Color32 and Engine.Color32.New(1, 2, 3, 4) or custom.textHighlightedColor)
        ok = not pcall(custom.UpdateDropdownView, custom, {})
    )");
    // One entry only: swapping in a shorter list, where index 2 no longer exists, reports no
    // change to the listener.
    EXPECT_EQ(ScriptLog(), "changed 2");
    EXPECT_EQ(Global<std::string>("caption"), "C");
    EXPECT_EQ(Global<int>("count"), 2);
    EXPECT_TRUE(Global<bool>("ok"));
}

TEST_F(UiScriptTest, TogglesFromTheEngineModule) {
    auto go = GameObject::Create("T");
    go->AddComponent<ui::RectTransform>();
    auto* t = go->AddComponent<ui::Toggle>();
    SetGlobal("t", t);
    // The listener goes on before isOn is set, so the single entry is the switch from off to on.
    Run("log = {} t.onValueChanged:AddListener(function(on) log[#log + 1] = tostring(on) end) t.isOn = true");
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(ScriptLog(), "true");
}

// Two separate scenes share the canvas: a scroller with its controller, then a pager. Neither
// steps a frame, so the logged calls come from within InitScroller and pageTo themselves.
TEST_F(UiScriptTest, ListAdaptersAndPagesFromScripts) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    GameObject* view = grid_test::NewRect(canvas->transform(), "List", {300, 100}, {0, 1}, {0, 1}, {0, 0});
    auto* content =
        ui::AsRect(grid_test::NewRect(view->transform(), "Content", {300, 100}, {0, 1}, {0, 1}, {0, 0})->transform());
    view->AddComponent<ui::ScrollRect>()->set_content(content);
    auto* scroller = view->AddComponent<lists::Scroller>();
    GameObject* row = grid_test::NewRect(canvas->transform(), "Row", {300, 50}, {0.5f, 0.5f}, {0, 1}, {0, 0});
    row->SetActive(false);
    auto* rowView = row->AddComponent<hall::CellView>();
    auto* controller = view->AddComponent<hall::ScrollerController>();
    controller->myScroller = scroller;
    controller->cellView = rowView;
    SetGlobal("controller", controller);
    SetGlobal("rowView", rowView);
    Run(R"(
        log = {}
        controller:AddChangeItemListener(function(t, data, cell) log[#log + 1] = data .. "/" .. cell end)
        controller:InitScroller(10)
        high = rowView:GetCellHigh()
    )");
    // Ten items are given, but a view 100 high holds two rows of 50, so just items 0 and 1 are
    // filled. Data index and cell index agree here.
    EXPECT_EQ(ScriptLog(), "0/0 1/1");
    EXPECT_EQ(Global<double>("high"), 50);

    GameObject* pager = grid_test::NewRect(canvas->transform(), "Pager", {100, 100}, {0, 1}, {0, 1}, {0, 0});
    auto* pagerContent =
        ui::AsRect(grid_test::NewRect(pager->transform(), "Content", {300, 100}, {0, 1}, {0, 1}, {0, 0})->transform());
    for (int i = 0; i < 3; ++i) grid_test::NewRect(pagerContent, std::to_string(i), {100, 100}, {0, 1}, {0, 1}, {0, 0});
    pager->AddComponent<ui::ScrollRect>()->set_content(pagerContent);
    // Switched off while PageView is added, so that it becomes active with the scroll rect, the
    // content and all three pages in place.
    pager->SetActive(false);
    pager->AddComponent<hall::PageView>();
    pager->SetActive(true);
    SetGlobal("pager", pager);
    Run(R"(
        log = {}
        local pv = pager:GetComponent("PageView")
        pv:AddItemEventListener(function(i) log[#log + 1] = "page " .. i end)
        pv.smooting = 8
        pv:pageTo(2)
        pv:pageTo(7)
    )");
    // The pages are 0 to 2. Going to 2 reports once; 7 is past the end and reports nothing.
    EXPECT_EQ(ScriptLog(), "page 2");
}

}  // namespace
