// The dropdown facade, the custom dropdown and the toggle colour swap: options and captions from
// scripts' arrays, the opened list scrolled to the selection with its label highlighted, the list's
// sorting, and a label that follows its toggle.
#include <gtest/gtest.h>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/ui/dropdown_scene.h"
#include "tests/engine/ui/event_test_support.h"
#include "ui/custom_dropdown.h"
#include "ui/dropdown_ui.h"
#include "ui/toggle_change.h"
#include "ui/ui_registration.h"

using namespace ui_test;
using hall::CustomDropdown;
using hall::TALMOREX_DropdownUI;

namespace {

// Each test starts from a fresh canvas holding one CustomDropdown, already laid out by one frame.
// The tests drive it through the TALMOREX_DropdownUI facade, by direct calls or by a click, then
// read back its options, caption, label colours and list canvas. What the facade reports is seen
// only in logs, which a debug handler fills from SetUp until TearDown. The toggle test uses just
// the canvas and builds its own widgets on it.
class DropdownsTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        engine::Debug::ResetForTests();
        engine::Screen::SetResolution(800, 600, false);
        engine::ui::RegisterUiTypes();
        hall::RegisterHallUiTypes();
        // Only LogType::Error gets the "E:" mark; warnings and other kinds also come out as "I:".
        // The handler is added after the reset above, so the reset cannot drop it.
        logId_ =
            engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                logs.push_back((t == engine::LogType::Error ? "E:" : "I:") + m);
            });
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        // The raycaster lets a Click at a screen position find the dropdown.
        canvas->AddComponent<ui::GraphicRaycaster>();
        dropdown = BuildDropdown<CustomDropdown>(canvas->transform(), 100, 400);
        Frame();
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to go before the fixture does.
        engine::Debug::RemoveHandler(logId_);
        EventFixture::TearDown();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& o : dropdown->options()) out.push_back(o.text);
        return out;
    }

    std::shared_ptr<GameObject> canvas;
    // Not owned here: the component lives on an object below canvas.
    CustomDropdown* dropdown = nullptr;
    std::vector<std::string> logs;
    std::uint64_t logId_ = 0;
};

TEST_F(DropdownsTest, SetDropdownFillsOptionsAndTheCaption) {
    engine::Transform* tf = dropdown->transform();
    TALMOREX_DropdownUI::SetDropdown(tf, 1, std::vector<std::string>{"A", "B", "C"}, std::nullopt);
    EXPECT_EQ(Texts(), (Strings{"A", "B", "C"}));
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(dropdown->captionText()->text(), "B");
    TALMOREX_DropdownUI::SetDropdown(tf, 7, std::vector<std::string>{"A", "B", "C"}, std::nullopt);
    EXPECT_EQ(dropdown->value(), 2);  // clamped by the widget
    // Two texts and three pictures: three options, the third without text.
    TALMOREX_DropdownUI::SetDropdown(tf, 0, std::vector<std::string>{"A", "B"},
                                     std::vector<std::string>{"p1", "p2", "p3"});
    // Exactly three options after two earlier fills of three: each call replaces the old options.
    // The longer array sets the count, and the missing text becomes an empty string.
    EXPECT_EQ(Texts(), (Strings{"A", "B", ""}));
    // With neither array the options are emptied, and the message is a plain one, not an error.
    TALMOREX_DropdownUI::SetDropdown(tf, 0, std::nullopt, std::nullopt);
    EXPECT_TRUE(dropdown->options().empty());
    EXPECT_EQ(logs.back(), "I:SetDropdown  null");
}

TEST_F(DropdownsTest, FailuresAreLoggedAndDisablingSwitchesTheComponentOff) {
    auto plain = GameObject::Create("Plain");
    // The object has no dropdown component. The facade logs an error and returns; an exception
    // would fail the test here.
    TALMOREX_DropdownUI::SetDropdown(plain->transform(), 0, std::vector<std::string>{"A"}, std::nullopt);
    ASSERT_FALSE(logs.empty());
    // Searching with rfind from position 0 can match only at the start, so the rest of the message
    // is free to vary.
    EXPECT_EQ(logs.back().rfind("E:SetDropdown Error", 0), 0u);
    TALMOREX_DropdownUI::DropdownEnabled(dropdown->transform());
    EXPECT_FALSE(dropdown->enabled());
}

TEST_F(DropdownsTest, ShowScrollsToTheSelectedOptionAndHighlightsItsLabel) {
    dropdown->AddOptions(std::vector<std::string>{"A", "B", "C", "D", "E", "F"});
    dropdown->set_value(3);
    dropdown->SetHighlightedColor({255, 0, 0, 255});
    // Where the plain widget leaves the content.
    dropdown->Dropdown::Show();
    // The qualified call above runs the base class's Show without the custom scrolling, which
    // makes this height the baseline for the checks below.
    float plainY = dropdown->dropdownList()->transform()->Find("Viewport/Content")->localPosition().y;
    dropdown->Hide();
    // Lets the first list finish closing before the one that is measured opens.
    Frame();
    dropdown->Show();
    GameObject* list = dropdown->dropdownList();
    ASSERT_NE(list, nullptr);
    engine::Transform* content = list->transform()->Find("Viewport/Content");
    // Items 40 high, value 3: up by 120; the list's own scroll view then keeps its end in view
    // (240 of content in a view 150 high).
    EXPECT_FLOAT_EQ(content->localPosition().y - plainY, 120);
    // The 120 (3 items of 40) must be read before this frame, because the scroll view then cuts it
    // to 240 - 150 = 90.
    Frame();
    EXPECT_FLOAT_EQ(content->localPosition().y - plainY, 90);
    auto* selected = list->transform()->Find("Viewport/Content/Item 3: D/Item Label");
    auto* other = list->transform()->Find("Viewport/Content/Item 2: C/Item Label");
    ASSERT_TRUE(selected && other);
    EXPECT_EQ(selected->gameObject()->GetComponent<ui::Text>()->color(), engine::Color(1, 0, 0, 1));
    // The neighbouring label stays black, so the highlight goes to the selected item alone.
    EXPECT_EQ(other->gameObject()->GetComponent<ui::Text>()->color(), engine::Color(0, 0, 0, 1));
}

TEST_F(DropdownsTest, AClickOpensTheListThroughShow) {
    dropdown->AddOptions(std::vector<std::string>{"A", "B"});
    dropdown->set_value(1);
    dropdown->SetHighlightedColor({0, 255, 0, 255});
    Click(180, 415);
    ASSERT_NE(dropdown->dropdownList(), nullptr);
    auto* label = dropdown->dropdownList()->transform()->Find("Viewport/Content/Item 1: B/Item Label");
    // The green label shows that the click went through CustomDropdown's Show, since the colouring
    // belongs to it.
    EXPECT_EQ(label->gameObject()->GetComponent<ui::Text>()->color(), engine::Color(0, 1, 0, 1));
}

TEST_F(DropdownsTest, SortingOrderOfTheOpenListAndTheTemplateSize) {
    dropdown->AddOptions(std::vector<std::string>{"A", "B"});
    dropdown->SetCanvasSoringOrder("UI", 5);  // closed: nothing to set
    dropdown->Show();
    auto* canvasOfList = dropdown->dropdownList()->GetComponent<ui::Canvas>();
    // Zero and negative orders fall back to 3000, while 12 is taken as given. It comes last, so it
    // also shows that an earlier fallback does not stick.
    for (auto [order, expected] : {std::pair{0, 3000}, {-5, 3000}, {12, 12}}) {
        dropdown->SetCanvasSoringOrder("UI", order);
        EXPECT_EQ(canvasOfList->sortingOrder(), expected) << order;
    }
    EXPECT_EQ(canvasOfList->sortingLayerName(), "UI");
    dropdown->SetTempleteRect({220, 90});
    EXPECT_EQ(ui::AsRect(dropdown->transform()->Find("Template"))->rect().size(), Vector2(220, 90));
}

TEST_F(DropdownsTest, UpdateDropdownViewReplacesTheOptionsAndKeepsTheValue) {
    dropdown->AddOptions(std::vector<std::string>{"A", "B", "C"});
    dropdown->set_value(2);
    dropdown->UpdateDropdownView({"X", "Y", "Z"});
    EXPECT_EQ(Texts(), (Strings{"X", "Y", "Z"}));
    // The value was set to 2, yet the caption takes the first new text, X and not Z.
    EXPECT_EQ(dropdown->captionText()->text(), "X");
    // An empty list is refused before the old options are touched, as the next check shows.
    EXPECT_THROW(dropdown->UpdateDropdownView({}), std::invalid_argument);
    EXPECT_EQ(Texts(), (Strings{"X", "Y", "Z"}));
}

TEST_F(DropdownsTest, ToggleChangeSwapsColoursOnlyWithAShadowOnTheLabel) {
    for (bool withShadow : {true, false}) {
        GameObject* go = Place(canvas->transform(), withShadow ? "WithShadow" : "Bare", 0, 0, 40, 40);
        auto* toggle = go->AddComponent<ui::Toggle>();
        auto* label = Place(go->transform(), "Label", 0, 0, 40, 40)->AddComponent<ui::Text>();
        label->set_color({0.5f, 0.5f, 0.5f, 1});
        if (withShadow) label->gameObject()->AddComponent<ui::Shadow>()->set_effectColor({0, 0, 0, 1});
        auto* change = go->AddComponent<hall::ToggleChange>();
        // The fields are filled in before the first frame runs the component.
        change->_text = label;
        change->_dstTxtColor = {1, 1, 0, 1};
        change->_dstShadowColor = {0, 0, 1, 1};
        Frame();
        toggle->set_isOn(true);
        engine::Color expected = withShadow ? engine::Color(1, 1, 0, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1);
        EXPECT_EQ(label->color(), expected) << withShadow;
        // Switching off brings back the label's first grey; the bare label never left it.
        toggle->set_isOn(false);
        EXPECT_EQ(label->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    }
}

}  // namespace
