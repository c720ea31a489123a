// Scroll views under injected pointer drags: the content follows the pointer, keeps moving with
// inertia after a release, is pulled back (elastic) or held (clamped) at its ends, reports its
// normalised position to listeners, drives and follows scroll bars, and a view that does not
// scroll along a drag passes it to the view around it.
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/ui/scrollbar.h"
#include "widget_scene.h"

using namespace ui_test;
using ui::ScrollRect;

namespace {

class ScrollRectTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A view 200 x 300 at (100, 100); content 1000 high.
        scroll = ScrollView(canvas->transform(), "Scroll", 100, 100, 200, 300, 200, 1000);
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p); });
        Frame();
    }
    float Y() const { return scroll->content()->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    std::vector<Vector2> positions;
};

TEST_F(ScrollRectTest, ContentFollowsTheDragAndReportsItsPosition) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // at the top
    // The drag starts once past the threshold (at +20); the content moves from there.
    Press(200, 200);
    MoveTo(200, 220);
    MoveTo(200, 320);
    EXPECT_NEAR(Y(), 100, 0.01);
    ASSERT_FALSE(positions.empty());
    EXPECT_NEAR(positions.back().y, 1 - 100.0f / 700, 1e-4);
    Release(200, 320);
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAndSlowsDown) {
    Drag(200, 150, 0, 200, 4);
    float atRelease = Y();
    ASSERT_GT(scroll->velocity().y, 0);
    Frame();
    float step1 = Y() - atRelease;
    for (int i = 0; i < 10; ++i) Frame();
    float before = Y();
    Frame();
    float step2 = Y() - before;
    EXPECT_GT(step1, 0);
    EXPECT_GT(step2, 0);
    EXPECT_LT(step2, step1);
    // Left long enough, it stops.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(scroll->velocity(), Vector2{});
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsAtRelease) {
    scroll->inertia = false;
    Drag(200, 150, 0, 200, 4);
    float atRelease = Y();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(Y(), atRelease);
}

TEST_F(ScrollRectTest, ElasticContentStretchesPastItsEndAndIsPulledBack) {
    // Dragging down at the top pulls the content below its start, by less than the pointer moved.
    Press(200, 350);
    MoveTo(200, 330);
    MoveTo(200, 230);
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -100);
    Release(200, 230);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_NEAR(Y(), 0, 0.5);
}

TEST_F(ScrollRectTest, ClampedContentNeverLeavesItsBounds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Press(200, 350);
    MoveTo(200, 330);
    MoveTo(200, 230);
    EXPECT_FLOAT_EQ(Y(), 0);
    Release(200, 230);
    // A long flick upwards stops at the far end: 1000 - 300.
    Drag(200, 110, 0, 380, 2);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_NEAR(Y(), 700, 0.01);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollRectTest, NormalisedPositionsMoveTheContent) {
    scroll->set_verticalNormalizedPosition(0);  // the bottom
    EXPECT_NEAR(Y(), 700, 0.01);
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 350, 0.01);
    EXPECT_NEAR(positions.back().y, 0.5f, 1e-4);
}

TEST_F(ScrollRectTest, ScrollBarFollowsTheContentAndMovesIt) {
    GameObject* bar = Place(canvas->transform(), "Bar", 300, 100, 20, 300);
    bar->AddComponent<Panel>();
    GameObject* handle = Place(bar->transform(), "Handle", 0, 0, 20, 20);
    auto* hr = ui::AsRect(handle->transform());
    hr->set_sizeDelta({0, 0});
    auto* sb = bar->AddComponent<ui::Scrollbar>();
    sb->set_handleRect(hr);
    sb->set_direction(ui::Scrollbar::Direction::BottomToTop);
    scroll->set_verticalScrollbar(sb);
    scroll->set_verticalNormalizedPosition(0.25f);
    EXPECT_NEAR(sb->value(), 0.25f, 1e-4);
    EXPECT_NEAR(sb->size(), 0.3f, 1e-4);
    sb->set_value(1);
    EXPECT_NEAR(Y(), 0, 0.01);
}

using ScrollNestTest = WidgetFixture;

TEST_F(ScrollNestTest, AViewThatDoesNotScrollAlongADragHandsItToTheViewAround) {
    // An outer horizontal pager holding an inner vertical list.
    auto& f = *this;
    ScrollRect* outer = f.ScrollView(f.canvas->transform(), "Outer", 100, 100, 200, 300, 600, 300);
    outer->vertical = false;
    ScrollRect* inner = f.ScrollView(outer->content(), "Inner", 0, 0, 200, 300, 200, 1000);
    auto* innerRect = ui::AsRect(inner->transform());
    innerRect->set_anchorMin({0, 0});
    innerRect->set_anchorMax({0, 0});
    innerRect->set_pivot({0, 0});
    innerRect->set_anchoredPosition({0, 0});
    inner->horizontal = false;
    inner->inertia = outer->inertia = false;
    Frame();
    // Sideways: the pager moves, the list does not.
    f.Drag(250, 200, -120, 0, 4);
    EXPECT_LT(outer->content()->anchoredPosition().x, -50);
    EXPECT_FLOAT_EQ(inner->content()->anchoredPosition().y, 0);
    // Upwards (over the list, which now sits further left): the list moves, the pager does not.
    float pagerX = outer->content()->anchoredPosition().x;
    f.Drag(120, 150, 0, 120, 4);
    EXPECT_GT(inner->content()->anchoredPosition().y, 50);
    EXPECT_FLOAT_EQ(outer->content()->anchoredPosition().x, pagerX);
}

}  // namespace
