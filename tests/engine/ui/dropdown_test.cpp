// Dropdowns under injected clicks: options and captions, value clamping, the opened list's named
// tree on its own canvas, picking an item, and the blocker that closes the list.
#include "engine/ui/dropdown.h"

#include <gtest/gtest.h>

#include "dropdown_scene.h"
#include "widget_scene.h"

using namespace ui_test;
using ui::Dropdown;

namespace {

// The caption covers x 100 to 260 and y 400 to 430, so clicks at (180, 415) land on its centre.
// The list hangs over y 250 to 400.
class DropdownTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        dropdown = BuildDropdown(canvas->transform(), 100, 400);
        dropdown->AddOptions(std::vector<std::string>{"A", "B", "C"});
        // Added after the options, so that values holds only changes a test makes itself, not
        // anything raised while filling the list.
        dropdown->onValueChanged.AddListener([this](int v) { values.push_back(v); });
        // Runs one frame on the finished tree before a test sends its first click.
        Frame();
    }
    Dropdown* dropdown = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, ValueIsClampedToTheOptionsAndShownOnTheCaption) {
    EXPECT_EQ(dropdown->captionText()->text(), "A");
    // Three options give a last index of 2, so 7 becomes 2 and -3 below becomes 0; the listener
    // gets the clamped numbers, not the requested ones.
    dropdown->set_value(7);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText()->text(), "C");
    dropdown->set_value(-3);
    EXPECT_EQ(dropdown->value(), 0);
    dropdown->set_value(0);  // unchanged: no event
    EXPECT_EQ(values, (std::vector<int>{2, 0}));
    // With no options there is no valid index: the value rests at 0 and the caption is empty, even
    // when 1 is asked for.
    dropdown->ClearOptions();
    dropdown->set_value(1);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(dropdown->captionText()->text(), "");
}

TEST_F(DropdownTest, ClickOpensTheNamedListOnItsOwnCanvasAndAnItemPicksItsOption) {
    dropdown->set_value(1);
    // Drops the event from selecting B, so that the later check sees only the pick made by
    // clicking.
    values.clear();
    Click(180, 415);
    GameObject* list = dropdown->dropdownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name(), "Dropdown List");
    EXPECT_EQ(dropdown->transform()->Find("Dropdown List"), list->transform());
    auto* listCanvas = list->GetComponent<ui::Canvas>();
    ASSERT_NE(listCanvas, nullptr);
    EXPECT_TRUE(listCanvas->overrideSorting());
    engine::Transform* content = list->transform()->Find("Viewport/Content");
    ASSERT_NE(content, nullptr);
    std::vector<std::string> names;
    // Inactive children are skipped, so the exact comparison below covers just the rows a user
    // would see.
    for (int i = 0; i < content->childCount(); ++i)
        if (content->GetChild(i)->gameObject()->activeSelf()) names.push_back(content->GetChild(i)->name());
    EXPECT_EQ(names, (Strings{"Item 0: A", "Item 1: B", "Item 2: C"}));
    // B was selected before opening, so its row must come up already switched on.
    auto* second = content->Find("Item 1: B")->gameObject()->GetComponent<ui::Toggle>();
    EXPECT_TRUE(second->isOn());
    // Three rows of 40.
    EXPECT_EQ(ui::AsRect(content)->rect().height, 120);
    // Items stand 40 apart from the list's top (at 400 - 0): C's centre is at 400 - 100.
    Click(180, 300);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(values, (std::vector<int>{2}));
    // The reference is cleared as soon as the click is handled, but the search by name waits for
    // one more frame, so the object itself may leave the hierarchy later.
    EXPECT_EQ(dropdown->dropdownList(), nullptr);
    Frame();
    EXPECT_EQ(dropdown->transform()->Find("Dropdown List"), nullptr);
}

TEST_F(DropdownTest, ClickingOutsideTheListClosesItWithoutAChange) {
    Click(180, 415);
    ASSERT_NE(dropdown->dropdownList(), nullptr);
    // Well outside both the caption and the list, so neither an item nor the dropdown itself can
    // take this click.
    Click(600, 100);
    EXPECT_EQ(dropdown->dropdownList(), nullptr);
    EXPECT_TRUE(values.empty());
}

TEST_F(DropdownTest, NotInteractableItStaysClosed) {
    dropdown->set_interactable(false);
    Click(180, 415);
    EXPECT_EQ(dropdown->dropdownList(), nullptr);
}

}  // namespace
