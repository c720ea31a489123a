// Rect transforms: the rect from anchors, size and pivot; the anchored position against the
// local position; what changes when the parent's rect does.
#include "engine/ui/rect_transform.h"

#include <array>

#include "engine/ui/ui_behaviour.h"
#include "ui_core_support.h"

namespace ui_test {
namespace {

using engine::Rect;

class RectTransformTest : public UiCoreTest {
protected:
    void SetUp() override {
        UiCoreTest::SetUp();
        parentGo = GameObject::Create("Parent");
        parent = parentGo->AddComponent<ui::RectTransform>();
        parent->set_sizeDelta({200, 100});  // rect (-100, -50, 200, 100)
        child = Rt(Child(parent, "Child"));
    }
    std::shared_ptr<GameObject> parentGo;
    ui::RectTransform* parent = nullptr;
    ui::RectTransform* child = nullptr;
};

struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect rect;
    Vector2 localPosition;
};

TEST_F(RectTransformTest, RectAndLocalPositionFollowAnchorsPivotAndSize) {
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {-20, -10, 40, 20}, {0, 0}},
        {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {10, -5}, {-20, -10, 40, 20}, {10, -5}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {40, 20}, {5, 5}, {0, 0, 40, 20}, {-95, -45}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {40, 20}, {0, 0}, {-40, -20, 40, 20}, {100, 50}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-90, -45, 180, 90}, {0, 0}},
        {"stretched, pivot low", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 200, 100}, {-100, -50}},
        {"stretched across", {0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, 30}, {0, 2}, {-100, -30, 200, 30}, {0, 2}},
        {"half width", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-50, -50, 100, 100}, {50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        child->set_anchorMin(c.anchorMin);
        child->set_anchorMax(c.anchorMax);
        child->set_pivot(c.pivot);
        child->set_sizeDelta(c.sizeDelta);
        child->set_anchoredPosition(c.anchoredPosition);
        EXPECT_EQ(child->rect(), c.rect);
        EXPECT_FLOAT_EQ(child->localPosition().x, c.localPosition.x);
        EXPECT_FLOAT_EQ(child->localPosition().y, c.localPosition.y);
        // And back: writing the local position gives the same anchored position.
        child->set_localPosition({c.localPosition.x, c.localPosition.y, 3});
        EXPECT_FLOAT_EQ(child->anchoredPosition().x, c.anchoredPosition.x);
        EXPECT_FLOAT_EQ(child->anchoredPosition().y, c.anchoredPosition.y);
        EXPECT_FLOAT_EQ(child->anchoredPosition3D().z, 3);
    }
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionAndStretchesOnlyStretchedChildren) {
    child->set_anchorMin({1, 1});
    child->set_anchorMax({1, 1});
    child->set_anchoredPosition({-10, -10});
    auto* stretched = Rt(Child(parent, "Stretched"));
    stretched->set_anchorMin({0, 0});
    stretched->set_anchorMax({1, 1});
    stretched->set_sizeDelta({0, 0});
    auto* grandchild = Rt(Child(stretched, "Grand"));
    grandchild->set_anchorMin({0, 0});
    grandchild->set_anchorMax({0, 0});
    grandchild->set_anchoredPosition({0, 0});

    parent->set_sizeDelta({400, 300});
    EXPECT_EQ(child->anchoredPosition(), Vector2(-10, -10));
    EXPECT_FLOAT_EQ(child->localPosition().x, 190);
    EXPECT_FLOAT_EQ(child->localPosition().y, 140);
    EXPECT_EQ(child->rect().size(), Vector2(100, 100));
    EXPECT_EQ(stretched->rect(), Rect(-200, -150, 400, 300));
    // The grandchild is pinned to its stretched parent's corner, which moved.
    EXPECT_FLOAT_EQ(grandchild->localPosition().x, -200);
    EXPECT_FLOAT_EQ(grandchild->localPosition().y, -150);
}

TEST_F(RectTransformTest, OffsetsAndSizeWithCurrentAnchors) {
    child->set_anchorMin({0, 0});
    child->set_anchorMax({1, 0});
    child->set_pivot({0.5f, 0});
    child->set_offsetMin({10, 5});
    child->set_offsetMax({-30, 45});
    EXPECT_EQ(child->rect(), Rect(-80, 0, 160, 40));
    EXPECT_EQ(child->offsetMin(), Vector2(10, 5));
    EXPECT_EQ(child->offsetMax(), Vector2(-30, 45));
    EXPECT_EQ(child->sizeDelta(), Vector2(-40, 40));

    child->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(child->rect().width, 50);
    EXPECT_FLOAT_EQ(child->sizeDelta().x, -150);
    child->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, 12);
    EXPECT_FLOAT_EQ(child->rect().height, 12);

    child->SetInsetAndSizeFromParentEdge(ui::RectTransform::Edge::Top, 10, 20);
    EXPECT_EQ(child->anchorMin().y, 1);
    EXPECT_FLOAT_EQ(child->localPosition().y + child->rect().yMax(), 50 - 10);
    EXPECT_FLOAT_EQ(child->rect().height, 20);
}

TEST_F(RectTransformTest, WorldCornersThroughScaleAndPosition) {
    parent->set_localPosition({400, 300, 0});
    parent->set_localScale({2, 2, 1});
    child->set_sizeDelta({10, 20});
    child->set_anchoredPosition({5, 0});
    std::array<Vector3, 4> c;
    child->GetWorldCorners(c);
    EXPECT_EQ(c[0], Vector3(400, 280, 0));  // bottom-left
    EXPECT_EQ(c[1], Vector3(400, 320, 0));  // top-left
    EXPECT_EQ(c[2], Vector3(420, 320, 0));  // top-right
    EXPECT_EQ(c[3], Vector3(420, 280, 0));  // bottom-right
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlaceAndReadsTheAnchoredPositionBack) {
    auto otherGo = GameObject::Create("Other");
    auto* other = otherGo->AddComponent<ui::RectTransform>();
    other->set_localPosition({50, 0, 0});
    child->set_anchoredPosition({10, 10});
    child->SetParent(other, true);
    EXPECT_FLOAT_EQ(child->position().x, 10);
    EXPECT_FLOAT_EQ(child->anchoredPosition().x, -40);
    EXPECT_FLOAT_EQ(child->anchoredPosition().y, 10);
}

class DimensionsListener : public ui::UIBehaviour {
public:
    void OnRectTransformDimensionsChange() override { ++calls; }
    int calls = 0;
};

TEST_F(RectTransformTest, APlainParentBecomingARectGivesStretchedChildrenItsSize) {
    auto plainGo = GameObject::Create("Plain");
    auto* kid = Rt(Child(plainGo->transform(), "Kid"));
    kid->set_anchorMin({0, 0});
    kid->set_anchorMax({1, 1});
    kid->set_sizeDelta({-10, -10});
    kid->set_pivot({0, 0});
    auto* listener = kid->gameObject()->AddComponent<DimensionsListener>();
    EXPECT_EQ(kid->rect().size(), Vector2(-10, -10));
    plainGo->AddComponent<ui::RectTransform>();  // 100 x 100 by default
    EXPECT_EQ(kid->rect().size(), Vector2(90, 90));
    EXPECT_EQ(kid->parent(), plainGo->transform());
    EXPECT_EQ(listener->calls, 1);
    // The anchored position holds; the local position follows the new reference point.
    EXPECT_EQ(kid->localPosition(), Vector3(-50, -50, 0));
}

TEST_F(RectTransformTest, DimensionsCallbackOnSizeChangesOnly) {
    auto* listener = child->gameObject()->AddComponent<DimensionsListener>();
    listener->calls = 0;
    child->set_anchoredPosition({30, 30});
    child->set_localPosition({1, 2, 0});
    EXPECT_EQ(listener->calls, 0);
    child->set_sizeDelta({10, 10});
    EXPECT_EQ(listener->calls, 1);
    child->set_sizeDelta({10, 10});  // unchanged
    EXPECT_EQ(listener->calls, 1);
    // A fixed-size child does not hear its parent grow; a stretched one does.
    parent->set_sizeDelta({300, 100});
    EXPECT_EQ(listener->calls, 1);
    child->set_anchorMax({1, 1});
    EXPECT_EQ(listener->calls, 2);
    parent->set_sizeDelta({320, 100});
    EXPECT_EQ(listener->calls, 3);
}

TEST_F(RectTransformTest, ZeroAndNegativeSizesDoNotBreakTheMath) {
    child->set_sizeDelta({0, 0});
    EXPECT_EQ(child->rect(), Rect(0, 0, 0, 0));
    child->set_anchorMin({0, 0});
    child->set_anchorMax({1, 1});
    child->set_sizeDelta({-300, -300});
    EXPECT_FLOAT_EQ(child->rect().width, -100);
    std::array<Vector3, 4> c;
    child->GetWorldCorners(c);
    EXPECT_FLOAT_EQ(c[2].x - c[0].x, -100);
}

}  // namespace
}  // namespace ui_test
