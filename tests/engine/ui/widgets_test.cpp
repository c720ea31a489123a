// Toggles, toggle groups, sliders and scroll bars under injected pointer input.
#include <gtest/gtest.h>

#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "widget_scene.h"

using namespace ui_test;
using ui::Toggle;
using ui::ToggleGroup;

namespace {

// Fixture for the widget tests. Each toggle made by NewToggle reports its value changes into one
// shared list, so a test can check both which toggles notified and in what order.
class WidgetsTest : public WidgetFixture {
protected:
    // The toggle covers 40 x 40 from (x, 100), so its centre is at (x + 20, 120): a toggle made
    // with x = 200 is hit by Click(220, 120).
    Toggle* NewToggle(const std::string& name, float x, ToggleGroup* group = nullptr) {
        GameObject* go = Place(canvas->transform(), name, x, 100, 40, 40);
        go->AddComponent<Panel>();
        GameObject* check = Place(go->transform(), "Checkmark", 0, 0, 40, 40);
        auto* mark = check->AddComponent<Panel>();
        // The mark lies exactly over the toggle's own panel. It is taken out of raycasts so that
        // the panel below receives the pointer.
        mark->set_raycastTarget(false);
        auto* t = go->AddComponent<Toggle>();
        t->set_graphic(mark);
        t->set_group(group);
        t->onValueChanged.AddListener([this, name](bool on) { changes.push_back(name + (on ? ":on" : ":off")); });
        return t;
    }
    // Entries such as "A:on" in the order the listeners ran, for all toggles of the test together.
    std::vector<std::string> changes;
};

TEST_F(WidgetsTest, AClickFlipsAToggleAndItsCheckMark) {
    Toggle* t = NewToggle("A", 100);
    Frame();
    Click(120, 120);
    EXPECT_TRUE(t->isOn());
    for (int i = 0; i < 10; ++i) Frame();  // the check mark fades in
    EXPECT_FLOAT_EQ(t->graphic()->canvasRendererColor().a, 1.0f);
    Click(120, 120);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(changes, (Strings{"A:on", "A:off"}));
    // Not interactable: clicks do nothing; quiet sets do not notify.
    t->set_interactable(false);
    Click(120, 120);
    t->SetIsOnWithoutNotify(true);
    // Still the two entries from the first two clicks: neither the blocked click nor the quiet set
    // added one.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOn) {
    auto group = GameObject::Create("Group");
    auto* g = group->AddComponent<ToggleGroup>();
    Toggle* a = NewToggle("A", 100, g);
    Toggle* b = NewToggle("B", 200, g);
    Toggle* c = NewToggle("C", 300, g);
    a->set_isOn(true);
    Frame();
    // Switching A on during setup has been recorded too; it is dropped so that the list holds only
    // what the click causes.
    changes.clear();
    Click(220, 120);
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(c->isOn());
    // The order is part of the check: the toggle that loses its place reports before the new one
    // does.
    EXPECT_EQ(changes, (Strings{"A:off", "B:on"}));
    // Clicking the one that is on leaves it on.
    Click(220, 120);
    EXPECT_TRUE(b->isOn());
    // Allowed to switch off, it goes off.
    g->set_allowSwitchOff(true);
    Click(220, 120);
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(g->AnyTogglesOn());
}

TEST_F(WidgetsTest, SliderTakesTheValueUnderThePointer) {
    GameObject* go = Place(canvas->transform(), "Slider", 100, 100, 200, 20);
    go->AddComponent<Panel>();
    GameObject* area = Place(go->transform(), "Handle Slide Area", 0, 0, 200, 20);
    auto* ar = ui::AsRect(area->transform());
    // Anchors at the parent's corners with a zero size delta stretch the area over the whole
    // slider, so the handle's travel is the full 200 units.
    ar->set_anchorMin({0, 0});
    ar->set_anchorMax({1, 1});
    ar->set_sizeDelta({0, 0});
    ar->set_anchoredPosition({0, 0});
    auto* handle = ui::AsRect(Place(area->transform(), "Handle", 0, 0, 10, 20)->transform());
    auto* s = go->AddComponent<ui::Slider>();
    s->set_handleRect(handle);
    s->set_minValue(0);
    s->set_maxValue(10);
    std::vector<float> values;
    s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frame();
    Press(150, 110);
    // The track runs from 100 to 300, so 150 is a quarter of the way: 0.25 * 10 = 2.5.
    EXPECT_NEAR(s->value(), 2.5f, 1e-4);
    MoveTo(250, 110);
    MoveTo(400, 110);  // past the end: clamped
    Release(400, 110);
    EXPECT_FLOAT_EQ(s->value(), 10);
    // The handle is placed through its anchor, which holds the value as a fraction of the range:
    // 10 of 10 gives 1.
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 1);
    s->set_wholeNumbers(true);
    s->set_value(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    // Listeners get the rounded value, not the 3.4 that was set.
    EXPECT_FLOAT_EQ(values.back(), 3);
}

TEST_F(WidgetsTest, ScrollbarHandleDragsAndSnapsToSteps) {
    GameObject* go = Place(canvas->transform(), "Bar", 100, 100, 200, 20);
    go->AddComponent<Panel>();
    auto* handle = ui::AsRect(Place(go->transform(), "Handle", 0, 0, 0, 0)->transform());
    handle->set_sizeDelta({0, 0});
    handle->gameObject()->AddComponent<Panel>();
    auto* sb = go->AddComponent<ui::Scrollbar>();
    sb->set_handleRect(handle);
    sb->set_size(0.5f);  // the handle covers 100 of the 200
    std::vector<float> values;
    sb->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frame();
    // Grab the handle at its centre (150) and move it 50 to the right: half way.
    Press(150, 110);
    MoveTo(175, 110);
    MoveTo(200, 110);
    Release(200, 110);
    EXPECT_NEAR(sb->value(), 0.5f, 1e-4);
    // The anchor is the value times the free part of the bar: 0.5 * (1 - 0.5) = 0.25. The handle
    // has only 100 units to travel, which is why a drag of 50 gives 0.5.
    EXPECT_NEAR(handle->anchorMin().x, 0.25f, 1e-4);
    sb->set_numberOfSteps(3);
    sb->set_value(0.6f);
    // Three steps allow 0, 0.5 and 1, and a set value goes to the nearest: 0.6 becomes 0.5 and 0.8
    // becomes 1.
    EXPECT_FLOAT_EQ(sb->value(), 0.5f);
    sb->set_value(0.8f);
    EXPECT_FLOAT_EQ(sb->value(), 1.0f);
    EXPECT_FALSE(values.empty());
}

}  // namespace
