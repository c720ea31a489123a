// Horizontal and vertical layout groups: min, then preferred, then flexible sizes along the row;
// fill or preferred size across it; padding, spacing and alignment; ignored and inactive
// children; nothing laid out again in a frame where nothing changed.
#include "engine/ui/layout_group.h"

#include "engine/ui/layout_element.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "ui_core_support.h"

namespace ui_test {
namespace {

using engine::Rect;

class LayoutGroupTest : public UiCoreTest {
protected:
    void SetUp() override {
        UiCoreTest::SetUp();
        canvas = MakeCanvas();
        GameObject* go = Child(canvas->transform(), "Row");
        row = Rt(go);
        row->set_sizeDelta({100, 40});
    }

    ui::LayoutElement* Item(const std::string& name, float min, float preferred, float flexible) {
        GameObject* go = Child(row, name);
        auto* e = go->AddComponent<ui::LayoutElement>();
        e->set_minWidth(min);
        e->set_preferredWidth(preferred);
        e->set_flexibleWidth(flexible);
        e->set_minHeight(10);
        e->set_preferredHeight(20);
        return e;
    }

    // x and width of each child in the row's space (from its left edge).
    std::vector<std::pair<float, float>> Spans() {
        std::vector<std::pair<float, float>> out;
        Rect pr = row->rect();
        for (const auto& kid : row->childObjects()) {
            auto* rt = Rt(kid.get());
            out.emplace_back(rt->localPosition().x + rt->rect().xMin() - pr.xMin(), rt->rect().width);
        }
        return out;
    }

    ui::Canvas* canvas = nullptr;
    ui::RectTransform* row = nullptr;
};

TEST_F(LayoutGroupTest, HorizontalSizesGoMinThenPreferredThenFlexible) {
    auto* group = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    group->set_childForceExpandWidth(false);
    group->set_spacing(10);
    group->set_padding({5, 5, 0, 0});
    Item("A", 10, 30, 0);
    Item("B", 20, 40, 1);
    Item("C", 10, 10, 3);
    // Totals: min 5+10+10+20+10+10+5 = 70, preferred 5+30+10+40+10+10+5 = 110.
    struct Case {
        float width;
        std::vector<std::pair<float, float>> spans;
    };
    const Case cases[] = {
        // Below the min sum: everyone gets min and the row overflows.
        {50, {{5, 10}, {25, 20}, {55, 10}}},
        // Between min and preferred: the same fraction of the way for each.
        {90, {{5, 20}, {35, 30}, {75, 10}}},
        // At preferred.
        {110, {{5, 30}, {45, 40}, {95, 10}}},
        // Above: the surplus 40 shared by flexible 1 : 3.
        {150, {{5, 30}, {45, 50}, {105, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        row->set_sizeDelta({c.width, 40});
        Frame();
        auto spans = Spans();
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_NEAR(spans[i].first, c.spans[i].first, 1e-4f) << i;
            EXPECT_NEAR(spans[i].second, c.spans[i].second, 1e-4f) << i;
        }
    }
    EXPECT_FLOAT_EQ(group->minWidth(), 70);
    EXPECT_FLOAT_EQ(group->preferredWidth(), 110);
    EXPECT_FLOAT_EQ(group->flexibleWidth(), 4);
}

TEST_F(LayoutGroupTest, HeightFillsOrKeepsPreferredAndAlignmentPlacesTheRest) {
    auto* group = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
    group->set_childAlignment(ui::TextAnchor::LowerRight);
    Item("A", 10, 30, 0);
    Frame();
    auto* a = Rt(row->GetChild(0));
    // Not flexible in height: its preferred 20, at the bottom; the row's spare width goes left.
    EXPECT_FLOAT_EQ(a->rect().height, 20);
    EXPECT_FLOAT_EQ(a->localPosition().y + a->rect().yMin(), row->rect().yMin());
    EXPECT_FLOAT_EQ(a->localPosition().x + a->rect().xMax(), row->rect().xMax());

    group->set_childForceExpandHeight(true);
    Frame();
    EXPECT_FLOAT_EQ(a->rect().height, 40);
}

TEST_F(LayoutGroupTest, UncontrolledSizesStayAndIgnoredOrInactiveChildrenAreSkipped) {
    auto* group = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    group->set_childControlWidth(false);
    group->set_childControlHeight(false);
    group->set_childForceExpandWidth(false);
    group->set_spacing(2);
    GameObject* a = Child(row, "A");
    Rt(a)->set_sizeDelta({15, 5});
    GameObject* skipped = Child(row, "Skipped");
    skipped->AddComponent<ui::LayoutElement>()->set_ignoreLayout(true);
    Rt(skipped)->set_anchoredPosition({33, 33});
    GameObject* hidden = Child(row, "Hidden");
    hidden->SetActive(false);
    GameObject* b = Child(row, "B");
    Rt(b)->set_sizeDelta({25, 5});
    Frame();
    EXPECT_EQ(Rt(a)->rect().size(), Vector2(15, 5));
    EXPECT_FLOAT_EQ(Rt(a)->localPosition().x + Rt(a)->rect().xMin(), -50);
    EXPECT_FLOAT_EQ(Rt(b)->localPosition().x + Rt(b)->rect().xMin(), -50 + 15 + 2);
    EXPECT_EQ(Rt(skipped)->anchoredPosition(), Vector2(33, 33));
    EXPECT_FLOAT_EQ(group->preferredWidth(), 42);
}

TEST_F(LayoutGroupTest, VerticalStacksFromTheTopWithPaddingAndSpacing) {
    auto* column = Rt(Child(canvas->transform(), "Column"));
    column->set_sizeDelta({60, 200});
    auto* group = column->gameObject()->AddComponent<ui::VerticalLayoutGroup>();
    group->set_childForceExpandHeight(false);
    group->set_padding({4, 6, 10, 0});
    group->set_spacing(5);
    for (const char* n : {"A", "B"}) {
        auto* e = Child(column, n)->AddComponent<ui::LayoutElement>();
        e->set_preferredHeight(30);
    }
    Frame();
    auto* a = Rt(column->GetChild(0));
    auto* b = Rt(column->GetChild(1));
    float top = column->rect().yMax();
    EXPECT_FLOAT_EQ(top - (a->localPosition().y + a->rect().yMax()), 10);
    EXPECT_FLOAT_EQ(top - (b->localPosition().y + b->rect().yMax()), 10 + 30 + 5);
    // Width fills the column inside the padding.
    EXPECT_FLOAT_EQ(a->rect().width, 50);
    EXPECT_FLOAT_EQ(a->localPosition().x + a->rect().xMin(), column->rect().xMin() + 4);
}

TEST_F(LayoutGroupTest, NestedGroupsReportTheirSizesUpward) {
    auto* outer = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    outer->set_childForceExpandWidth(false);
    auto* inner = Rt(Child(row, "Inner"));
    auto* innerGroup = inner->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    innerGroup->set_childForceExpandWidth(false);
    innerGroup->set_spacing(4);
    for (const char* n : {"X", "Y"}) Child(inner, n)->AddComponent<ui::LayoutElement>()->set_preferredWidth(12);
    Frame();
    EXPECT_FLOAT_EQ(inner->rect().width, 28);
    auto* y = Rt(inner->GetChild(1));
    EXPECT_FLOAT_EQ(y->localPosition().x + y->rect().xMin() - inner->rect().xMin(), 16);
    // A deep change re-lays the whole chain.
    inner->GetChild(0)->gameObject()->GetComponent<ui::LayoutElement>()->set_preferredWidth(20);
    Frame();
    EXPECT_FLOAT_EQ(inner->rect().width, 36);
}

TEST_F(LayoutGroupTest, AChildLeavingTheGroupReLaysTheRest) {
    auto* group = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    group->set_childForceExpandWidth(false);
    Item("A", 10, 30, 0);
    Item("B", 10, 30, 0);
    Frame();
    auto* a = Rt(row->GetChild(0));
    auto* b = Rt(row->GetChild(1));
    EXPECT_FLOAT_EQ(b->localPosition().x + b->rect().xMin(), -20);
    a->SetParent(canvas->transform(), false);
    Frame();
    EXPECT_FLOAT_EQ(b->localPosition().x + b->rect().xMin(), -50);
    EXPECT_FLOAT_EQ(group->preferredWidth(), 30);
}

TEST_F(LayoutGroupTest, PriorityPicksTheWinningLayoutElement) {
    GameObject* go = Child(row, "A");
    auto* low = go->AddComponent<ui::LayoutElement>();
    low->set_preferredWidth(80);
    low->set_layoutPriority(0);
    auto* high = go->AddComponent<ui::LayoutElement>();
    high->set_preferredWidth(30);
    high->set_minWidth(40);
    EXPECT_FLOAT_EQ(ui::LayoutUtility::GetPreferredWidth(*Rt(go)), 40);  // never below min
    high->set_minWidth(-1);
    EXPECT_FLOAT_EQ(ui::LayoutUtility::GetPreferredWidth(*Rt(go)), 30);
    high->set_enabled(false);
    EXPECT_FLOAT_EQ(ui::LayoutUtility::GetPreferredWidth(*Rt(go)), 80);
}

}  // namespace
}  // namespace ui_test
