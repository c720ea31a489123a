// UIEvent from scripts: every widget kind's value change reaches the bound script functions in
// the order they were bound, with the value; missing widgets, dead handles and destroyed objects;
// the property setters and their logged failures; the numbered-child and cell-table look-ups.
#include "scripting/ui_event.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "packages/lists/loop_cell_table.h"
#include "script_ui_fixture.h"

using namespace script_ui;
using engine::GameObject;
namespace ui = engine::ui;

namespace {

class UIEventTest : public ScriptUiFixture {
protected:
    GameObject* Make(const std::string& name) {
        auto go = GameObject::Create(name);
        go->AddComponent<ui::RectTransform>();
        roots.push_back(go);
        return go.get();
    }
    std::vector<std::shared_ptr<GameObject>> roots;
};

TEST_F(UIEventTest, EveryWidgetKindCallsItsScriptFunctionsInOrderWithTheNewValue) {
    GameObject* go = Make("Widgets");
    auto* toggle = go->AddComponent<ui::Toggle>();
    auto* slider = go->AddComponent<ui::Slider>();
    auto* bar = go->AddComponent<ui::Scrollbar>();
    auto* dropdown = go->AddComponent<ui::Dropdown>();
    dropdown->AddOptions(std::vector<std::string>{"a", "b", "c"});
    GameObject* textGo = Make("Text");
    auto* field = go->AddComponent<ui::InputField>();
    field->set_textComponent(textGo->AddComponent<ui::Text>());
    GameObject* scrollGo = Make("Scroll");
    auto* content = ui::AsRect(Make("Content")->transform());
    content->SetParent(scrollGo->transform(), false);
    ui::AsRect(scrollGo->transform())->set_sizeDelta({100, 100});
    content->set_sizeDelta({100, 300});
    auto* scroll = scrollGo->AddComponent<ui::ScrollRect>();
    scroll->set_content(content);
    SetGlobal("w", go->transform());
    SetGlobal("s", scrollGo->transform());
    Run(R"(
        log = {}
        local function rec(tag) return function(v) log[#log + 1] = tag .. "=" .. tostring(v) end end
        UIEvent.AddToggleValueChange(w, rec("f"))
        UIEvent.AddToggleValueChange(w, rec("g"))
        UIEvent.AddSliderOnValueChange(w, rec("slider"))
        UIEvent.AddScrollBarOnValueChange(w, rec("bar"))
        UIEvent.AddDropdownValueChange(w, rec("dropdown"))
        UIEvent.AddInputFieldOnValueChange(w, rec("text"))
        UIEvent.AddInputFieldOnEndEdit(w, rec("end"))
        UIEvent.AddScrollRectOnValueChange(s, function(p) log[#log + 1] = string.format("scroll=%.2f", p.y) end)
    )");
    toggle->set_isOn(true);
    slider->set_value(0.5f);
    bar->set_value(0.25f);
    dropdown->set_value(2);
    field->set_text("hi");
    field->onEndEdit("hi");
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_EQ(ScriptLog(), "f=true g=true slider=0.5 bar=0.25 dropdown=2 text=hi end=hi scroll=0.50");
}

TEST_F(UIEventTest, AMissingWidgetBindsNothingAndLogsNothingButAMissingScrollViewIsLogged) {
    SetGlobal("w", Make("Plain")->transform());
    Run(R"(
        UIEvent.AddSliderOnValueChange(w, function() end)
        UIEvent.AddToggleValueChange(w, function() end)
    )");
    EXPECT_TRUE(logs.empty());
    Run("UIEvent.SetScrollRectVerticalNormalizedPosition(w, 0.5)");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("function SetScrollRectVerticalNormalizedPosition is error: ", 0), 0u);
    EXPECT_NE(logs[0].find("no ScrollRect"), std::string::npos);
    Run("UIEvent.SetScrollRectHorizontalNormalizedPosition(w, 0.5)");
    EXPECT_EQ(logs.back().rfind("function SetScrollRectHhorizontalNormalizedPosition is error: ", 0), 0u);
    Run("UIEvent.SetVerticalLayoutGroupSpacing(w, 3)");
    EXPECT_EQ(logs.back().rfind("function SetVerticalLayoutGroupSpacing is error: ", 0), 0u);
}

TEST_F(UIEventTest, LayoutSettersSetSpacingAlignmentAndPadding) {
    GameObject* v = Make("V");
    auto* vg = v->AddComponent<ui::VerticalLayoutGroup>();
    GameObject* h = Make("H");
    auto* hg = h->AddComponent<ui::HorizontalLayoutGroup>();
    SetGlobal("v", v->transform());
    SetGlobal("h", h->transform());
    Run("UIEvent.SetVerticalLayoutGroupSpacing(v, 7, 4) UIEvent.SetHorizontalLayoutGroupSpacing(h, 3, 12)");
    EXPECT_FLOAT_EQ(vg->spacing(), 7);
    EXPECT_EQ(vg->childAlignment(), ui::TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(hg->spacing(), 3);
    EXPECT_EQ(hg->padding().left, 12);
    Run("UIEvent.SetVerticalLayoutGroupSpacing(v, 2)");
    EXPECT_EQ(vg->childAlignment(), ui::TextAnchor::UpperLeft);
}

TEST_F(UIEventTest, AfterTheStateClosesEventsStillFireButCallNothing) {
    GameObject* go = Make("T");
    auto* toggle = go->AddComponent<ui::Toggle>();
    {
        lua::State other;
        hall::LuaBinder::Bind(other);
        other.Start(hall::LuaWrapCompatible::LuaWrapStr());
        lua::Stack<engine::Transform*>::push(other.L(), go->transform());
        lua_setglobal(other.L(), "w");
        other.DoString("UIEvent.AddToggleValueChange(w, function(v) error('must not run') end)");
        other.Close();
    }
    SetGlobal("w", go->transform());
    Run("log = {} UIEvent.AddToggleValueChange(w, function(v) log[#log + 1] = tostring(v) end)");
    toggle->set_isOn(true);
    EXPECT_EQ(ScriptLog(), "true");
}

TEST_F(UIEventTest, ADestroyedWidgetTakesItsBindingsAlong) {
    GameObject* go = Make("T");
    auto* toggle = go->AddComponent<ui::Toggle>();
    SetGlobal("w", go->transform());
    Run("log = {} UIEvent.AddToggleValueChange(w, function(v) log[#log + 1] = tostring(v) end)");
    toggle->set_isOn(true);
    engine::Object::DestroyImmediate(go);
    roots.clear();
    // The transform is gone: binding to it is a logged failure, not a crash.
    Run("UIEvent.AddToggleValueChange(w, function() end)");
    EXPECT_EQ(ScriptLog(), "true");
    EXPECT_TRUE(Logged("function AddToggleValueChange is error: "));
}

TEST_F(UIEventTest, ButtonInteractableAndNumberedChildren) {
    GameObject* parent = Make("List");
    for (const char* n : {"1", "2", "3"}) ui::AsRect(Make(n)->transform())->SetParent(parent->transform(), false);
    GameObject* button = Make("Button");
    auto* b = button->AddComponent<ui::Button>();
    SetGlobal("list", parent->transform());
    SetGlobal("btn", button->transform());
    Run(R"(
        third = UIEvent.GetChildTrans(list, 3).name
        none = UIEvent.GetChildTrans(list, 4) == nil
        UIEvent.BtnInteractable(btn, false)
        plainFails = not pcall(UIEvent.BtnInteractable, list, true)
    )");
    EXPECT_EQ(Global<std::string>("third"), "3");
    EXPECT_TRUE(Global<bool>("none"));
    EXPECT_FALSE(b->interactable());
    EXPECT_TRUE(Global<bool>("plainFails"));
    ui::AsRect(Make("a")->transform())->SetParent(parent->transform(), false);
    Run("ok, err = pcall(UIEvent.GetChildTrans, list, 3)");
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_NE(Global<std::string>("err").find("'a'"), std::string::npos);
}

TEST_F(UIEventTest, DuplicateNumbersFailAndTableKeyReadsTheLoopListsCells) {
    GameObject* parent = Make("List");
    for (const char* n : {"1", "01"}) ui::AsRect(Make(n)->transform())->SetParent(parent->transform(), false);
    SetGlobal("list", parent->transform());
    Run("dup = not pcall(UIEvent.GetChildTrans, list, 1)");
    EXPECT_TRUE(Global<bool>("dup"));
    lists::LoopCellTable::ClearForTests();
    GameObject* cell = Make("Cell 7");
    lists::LoopCellTable::Set(7, cell->transform());
    Run("unknown = UIEvent.TableKey(3) == nil  seven = UIEvent.TableKey(7).name");
    EXPECT_TRUE(Global<bool>("unknown"));
    EXPECT_EQ(Global<std::string>("seven"), "Cell 7");
    lists::LoopCellTable::ClearForTests();
}

}  // namespace
