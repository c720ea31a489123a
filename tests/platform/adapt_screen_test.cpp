// Wide-screen adaptation: the inset on a table of screen sizes, one adaptation per size change,
// and pictures of one panel on three screens.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/adapt_screen_listener.h"
#include "scripting/notification_hubs.h"
#include "tests/golden/golden.h"

namespace {

using hall::AdaptScreenListener;
using Hub = hall::TALMOREX_NotificationToLua;

// Each test sets a screen size, adds the listener to a panel and steps a frame. The listener then
// writes the panel's width and raises the inset through the hub, which the fixture collects in
// raised. Screen, player and hub are shared static state, so they are reset around each test.
class AdaptScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        Hub::ResetForTests();
        // The delegate captures the fixture, so TearDown has to reset the hub before the fixture
        // goes away.
        Hub::OnAdaptScreenListener = Hub::DelegateOnAdaptScreenListener([this](float d) { raised.push_back(d); });
    }
    void TearDown() override {
        keep.clear();
        Hub::ResetForTests();
        engine::Player::ResetForTests();
        engine::Screen::ResetForTests();
    }
    // A panel stretched over its parent canvas.
    engine::GameObject* Panel(engine::Transform* parent) {
        // The caller gets a raw pointer; keep holds the owning reference until it is cleared. With
        // a null parent the panel stands alone, without a canvas.
        auto go = engine::GameObject::Create("Panel");
        keep.push_back(go);
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        if (parent) rt->SetParent(parent, false);
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({1, 1});
        // With anchors at 0 and 1 the size delta is added to the parent's size, so the panel is 20
        // units shorter than its parent. The listener may change x only.
        rt->set_sizeDelta({0, -20});
        return go.get();
    }
    void Frame() { engine::Player::Current().Step(1.0f / 60); }

    // One entry for each time the hub field is raised, in order, so its size also counts the
    // adaptations.
    std::vector<float> raised;
    std::vector<std::shared_ptr<engine::GameObject>> keep;
};

TEST_F(AdaptScreen, InsetOnATableOfScreens) {
    struct Case {
        int width, height;
        float inset;
    };
    // 640 * 90 / 828 is 69.565, and twice that is 139.130. The lists below compare floats exactly,
    // so a rounded literal in place of this expression could fail.
    const float wide = 640.0f * 90 / 828 * 2;
    EXPECT_NEAR(wide, 139.13043f, 1e-4f);
    // The limit is 1791 / 828, about 2.1630, and a screen exactly on it gets no inset, so the
    // comparison must be strict. 1792 / 828 is about 2.1643 and already counts as wide. The last
    // row is portrait, with a ratio near 0.46.
    for (const Case& c : std::vector<Case>{{1791, 828, 0},
                                           {1792, 828, wide},
                                           {2340, 1080, wide},
                                           {2436, 1125, wide},
                                           {1920, 1080, 0},
                                           {1136, 640, 0},
                                           {828, 1792, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetResolution(c.width, c.height, true);
        raised.clear();
        engine::GameObject* panel = Panel(nullptr);
        auto* rt = panel->GetComponent<engine::ui::RectTransform>();
        rt->set_sizeDelta({55, -20});  // a stale width from before is replaced either way
        panel->AddComponent<AdaptScreenListener>();
        Frame();
        // The inset is taken off the width, so x becomes about -139.13 on a wide screen and 0 on
        // the others.
        EXPECT_FLOAT_EQ(rt->sizeDelta().x, -c.inset);
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, -20);  // height untouched
        EXPECT_EQ(raised, std::vector<float>{c.inset});
        // The panel has to go before the next size is set, or its listener would react as well and
        // raised would hold two entries.
        engine::Object::DestroyImmediate(panel);
        keep.clear();
    }
}

TEST_F(AdaptScreen, SafeAreasFollowTheScreenAndLeaveTheInsetToTheAspect) {
    struct Case {
        int width, height;
        float left, bottom, right, top;
        engine::Rect safe;
        float inset;
    };
    const float wide = 640.0f * 90 / 828 * 2;
    // In the first row the width is 2436 - 132 - 132 = 2172 and the height 1125 - 63 = 1062. In
    // the last row the side insets add up to 160 on a screen 100 wide, so the width stops at 0,
    // while -5 and NAN count as no inset and leave the full height of 50.
    for (const Case& c : std::vector<Case>{{2436, 1125, 132, 63, 132, 0, {132, 63, 2172, 1062}, wide},
                                           {1920, 1080, 0, 0, 0, 0, {0, 0, 1920, 1080}, 0},
                                           {1792, 828, 88, 0, 88, 0, {88, 0, 1616, 828}, wide},
                                           {100, 50, 80, -5, 80, NAN, {80, 0, 0, 50}, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetResolution(c.width, c.height, true);
        engine::Screen::SetSafeAreaInsets(c.left, c.bottom, c.right, c.top);
        const engine::Rect safe = engine::Screen::safeArea();
        EXPECT_FLOAT_EQ(safe.x, c.safe.x);
        EXPECT_FLOAT_EQ(safe.y, c.safe.y);
        EXPECT_FLOAT_EQ(safe.width, c.safe.width);
        EXPECT_FLOAT_EQ(safe.height, c.safe.height);
        raised.clear();
        engine::GameObject* panel = Panel(nullptr);
        panel->AddComponent<AdaptScreenListener>();
        Frame();
        // The inset follows the aspect ratio alone: side insets of 132 and 88 give the same value,
        // and 100 x 50 gets 0 because its ratio of 2 is below the limit.
        EXPECT_EQ(raised, std::vector<float>{c.inset});
        engine::Object::DestroyImmediate(panel);
    }
}

TEST_F(AdaptScreen, AdaptsOncePerSizeChangeAndAlwaysTellsTheScripts) {
    engine::Screen::SetResolution(1125, 2436, true);  // portrait
    engine::GameObject* panel = Panel(nullptr);
    auto* listener = panel->AddComponent<AdaptScreenListener>();
    Frame();
    // A second frame at the same size must add nothing. The first one did raise the hub field,
    // even though its inset was 0.
    Frame();
    EXPECT_EQ(raised, std::vector<float>{0});
    EXPECT_FLOAT_EQ(listener->limitScsle, 1791.0f / 828.0f);
    engine::Screen::SetResolution(2436, 1125, true);  // rotated to landscape
    Frame();
    Frame();
    // Asserted, not just expected, because the next line indexes the second entry.
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_NEAR(raised[1], 139.13043f, 1e-4f);
    engine::Screen::SetResolution(2340, 1080, true);  // still wide: the same inset, told again
    Frame();
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_FLOAT_EQ(raised[2], raised[1]);
}

TEST_F(AdaptScreen, WithoutAUiRectEveryRunFails) {
    auto go = engine::GameObject::Create("NoRect");
    keep.push_back(go);
    auto* listener = go->AddComponent<AdaptScreenListener>();
    // The size is set by hand because no frame runs here and ResetSize is called directly.
    listener->screenWidth = 2436;
    listener->screenHeight = 1125;
    EXPECT_THROW(listener->ResetSize(), std::logic_error);
    // The second call must throw too: a failed run may not mark this size as already adapted. The
    // hub must hear nothing from either run.
    EXPECT_THROW(listener->ResetSize(), std::logic_error);
    EXPECT_TRUE(raised.empty());
}

// One lobby-like panel on a phone of each kind: 16:9, just past the threshold, and a notched phone.
TEST_F(AdaptScreen, PanelPicturesOnThreeScreens) {
    struct Shot {
        int width, height;
        const char* golden;
    };
    // The sizes are scaled down but stay on the same side of the limit: 448 x 207 is a quarter of
    // 1792 x 828, and 487 x 225 is close to a fifth of 2436 x 1125, with a ratio of about 2.164.
    for (const Shot& s : std::vector<Shot>{{480, 270, "adapt_screen_16x9"},
                                           {448, 207, "adapt_screen_1792x828"},
                                           {487, 225, "adapt_screen_2436x1125"}}) {
        SCOPED_TRACE(s.golden);
        golden::HeadlessRenderer r(s.width, s.height);
        ASSERT_TRUE(r.ok()) << r.error();
        auto canvasObject = engine::GameObject::Create("Canvas");
        keep.push_back(canvasObject);
        canvasObject->AddComponent<engine::ui::Canvas>();
        auto* scaler = canvasObject->AddComponent<engine::ui::CanvasScaler>();
        scaler->set_uiScaleMode(engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->set_referenceResolution({1136, 640});
        // Matching the height makes the canvas 640 units high on each screen. At 448 x 207 one
        // unit is 207 / 640 of a pixel, so the inset of 139.13 units narrows the panel by 45
        // pixels.
        scaler->set_matchWidthOrHeight(1);
        auto* back = canvasObject->AddComponent<engine::ui::Image>();
        // The dark backdrop shows wherever the lighter panel does not reach, which makes the inset
        // visible in the picture.
        back->set_color({0.15f, 0.15f, 0.2f, 1});
        engine::GameObject* panel = Panel(canvasObject->transform());
        panel->AddComponent<engine::ui::Image>()->set_color({0.9f, 0.6f, 0.2f, 1});
        panel->AddComponent<AdaptScreenListener>();
        EXPECT_TRUE(golden::MatchesGolden(r.Step(3), s.golden));
        // The scene objects are released while this shot's renderer still exists, and the next
        // shot starts without them.
        keep.clear();
    }
}

}  // namespace
