// The grid, dropdown and widget classes as scripts use them: a grid filled by a script function,
// a dropdown filled and listened to through DropdownUI, the custom dropdown's own members, and a
// toggle's event from the engine's UI module.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/dropdown_scene.h"
#include "tests/scripting/script_ui_fixture.h"
#include "tests/ui/grid_scene.h"
#include "ui/custom_dropdown.h"
#include "ui/ui_registration.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

class UiScriptTest : public script_ui::ScriptUiFixture {
protected:
    void RegisterMore() override {
        hall::RegisterHallUiTypes();
        hall::RegisterHallUiBindings();
    }
};

TEST_F(UiScriptTest, AScriptFillsTheGridsCells) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    GameObject* gridGo = grid_test::NewRect(canvas->transform(), "Grid", {300, 200}, {0, 1}, {0, 1}, {0, 0});
    auto* content =
        ui::AsRect(grid_test::NewRect(gridGo->transform(), "Content", {300, 200}, {0, 1}, {0, 1}, {0, 0})->transform());
    gridGo->AddComponent<ui::ScrollRect>()->set_content(content);
    GameObject* cell = grid_test::NewRect(canvas->transform(), "Cell", {100, 100}, {0, 1}, {0, 1}, {0, 0});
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
    Run("log = {} grid.ChildCount = 5");
    EXPECT_EQ(ScriptLog(), "0:0 1:1 2:2 3:3 4:4");
    Run("shown = grid.ChildCount  perLine = grid.MaxPerLine  vertical = grid.arrangement == "
        "UIGridView.Arrangement.Vertical");
    EXPECT_EQ(Global<int>("shown"), 5);
    EXPECT_EQ(Global<int>("perLine"), 3);
    EXPECT_TRUE(Global<bool>("vertical"));
}

TEST_F(UiScriptTest, DropdownsFromScripts) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    auto* d = ui_test::BuildDropdown<hall::CustomDropdown>(canvas->transform(), 100, 400);
    SetGlobal("dd", d->transform());
    SetGlobal("custom", d);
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
    Run("log = {} t.onValueChanged:AddListener(function(on) log[#log + 1] = tostring(on) end) t.isOn = true");
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(ScriptLog(), "true");
}

}  // namespace
