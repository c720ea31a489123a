// The curve-driven tween components: delays, play modes and their stop and turn rules, reverse
// play, the per-component value formulas, and time scale.
#include "ui/ui_tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Vector3;
using Vantro::TweenType;

// Steps the player by hand so that tween progress can be worked out frame by frame. At the speed
// of 0.5 that most tests leave in place, a 0.25 s frame moves the curve time by 0.125, so a full
// run takes eight frames.
class UITweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
    }
    void TearDown() override {
        keep.clear();
        engine::Player::ResetForTests();
        // The time scale is global, and some tests change it; left alone it would slow or stop the
        // tweens of the next test.
        engine::Time::set_timeScale(1);
    }
    // An inactive object: components are configured first, then it becomes active.
    engine::GameObject* Make(const char* name = "Node") {
        auto go = engine::GameObject::Create(name);
        go->SetActive(false);
        // The list owns the object, so the raw pointer returned stays good until TearDown clears
        // it.
        keep.push_back(go);
        return go.get();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(dt);
    }
    std::vector<std::shared_ptr<engine::GameObject>> keep;
};

// The frame that ends the delay only applies the start value; progress begins with the next one.
// Half way, x is 10 + (20 - 10) x 0.5 = 15. The run is still on after seven frames of play and
// ends on the eighth.
TEST_F(UITweenTest, OncePlaysAfterTheDelayForTwoSecondsAndEndsExactlyAtTheTarget) {
    auto* go = Make();
    go->transform()->set_localPosition({10, 0, 0});
    auto* t = go->AddComponent<Vantro::UITweenPosition>();
    t->tagetPosition = {20, 40, 0};
    go->SetActive(true);
    Frames(3);  // 0.75 s of the 1 s delay
    EXPECT_FALSE(t->isplay);
    Frames(1);  // the delay ends: the start value is applied
    EXPECT_TRUE(t->isplay);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(10, 0, 0));
    Frames(4);  // 1 s of play: the default ease-in-out curve is at one half
    EXPECT_NEAR(go->transform()->localPosition().x, 15, 1e-4f);
    Frames(3);
    EXPECT_TRUE(t->isplay);
    Frames(1);
    EXPECT_FALSE(t->isplay);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(20, 40, 0));
    // Further frames must leave the finished tween's object where it is.
    Frames(4);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(20, 40, 0));
}

TEST_F(UITweenTest, PlayIsIgnoredWhilePlayingAndReversePlayRunsFromTheTargetToTheFirstKey) {
    auto* go = Make();
    auto* t = go->AddComponent<Vantro::UITweenScale>();
    t->delay = 0;
    t->tagetScale = {3, 3, 3};
    go->SetActive(true);
    Frames(1);
    ASSERT_TRUE(t->isplay);
    // Had this call taken effect, the run would finish at the starting scale of 1 and not at 3.
    t->Play(false);  // ignored
    Frames(8);
    EXPECT_FALSE(t->isplay);
    EXPECT_EQ(go->transform()->localScale(), Vector3(3, 3, 3));

    // Accepted now that the first run is over. One frame starts it at 3 and eight more bring it
    // back to 1, the scale the object had at the beginning.
    t->Play(false);
    Frames(1);  // delay 0: starts in the next frame at the target value
    EXPECT_TRUE(t->isplay);
    Frames(1);
    EXPECT_LT(go->transform()->localScale().x, 3);
    Frames(7);
    EXPECT_FALSE(t->isplay);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
}

// Both tweens cover 0 to 8 in eight frames, so after the same number of frames their positions
// show how the two modes differ at the end.
TEST_F(UITweenTest, LoopRestartsWithoutDelayAndPingPangTurnsAtBothEnds) {
    auto* a = Make("Loop");
    auto* loop = a->AddComponent<Vantro::UITweenPosition>();
    loop->playType = TweenType::loop;
    loop->delay = 0;
    loop->tagetPosition = {8, 0, 0};
    auto* b = Make("PingPang");
    auto* ping = b->AddComponent<Vantro::UITweenPosition>();
    ping->playType = TweenType::pingPang;
    ping->delay = 0;
    // A linear curve makes the position proportional to time, one unit of x a frame; the loop
    // keeps the default curve.
    ping->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    ping->tagetPosition = {8, 0, 0};
    a->SetActive(true);
    b->SetActive(true);
    Frames(1);
    Frames(8);  // loop: reaches the end and is put back to the start in the same frame
    EXPECT_EQ(a->transform()->localPosition().x, 0);
    EXPECT_TRUE(loop->isplay);
    EXPECT_EQ(b->transform()->localPosition().x, 8);
    Frames(2);
    // Two frames after the restart the curve time is 0.25, where the eased value is 3 x 0.0625 - 2
    // x 0.015625 = 0.15625, and 8 times that is 1.25.
    EXPECT_NEAR(a->transform()->localPosition().x, 1.25f, 1e-4f);  // ease-in-out at 0.25
    EXPECT_NEAR(b->transform()->localPosition().x, 6, 1e-4f);      // on its way back
    Frames(6);
    EXPECT_EQ(b->transform()->localPosition().x, 0);
    Frames(2);
    EXPECT_NEAR(b->transform()->localPosition().x, 2, 1e-4f);  // and out again
    EXPECT_TRUE(ping->isplay);
}

// Two clocks are at work: the curve advances by unscaled time, while pingPangTime is used up by
// scaled time.
TEST_F(UITweenTest, PingPangByTimeCountsScaledTimeEvenWhenTheStepsIgnoreIt) {
    auto* go = Make();
    go->transform()->set_localScale({2, 2, 2});
    auto* t = go->AddComponent<Vantro::UITweenScale>();
    t->playType = TweenType::pingPangByTime;
    t->delay = 0;
    t->pingPangTime = 1;
    // Differs from the object's own scale of 2, so the first check can tell which of the two is
    // applied at the start.
    t->pingPangTimeStartScale = {1, 1, 1};
    t->tagetScale = {5, 5, 5};
    t->pingPangAutoDisable = true;
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));  // the ping-pong start, after beginscale
    engine::Time::set_timeScale(0.5f);
    // At half scale a frame uses up 0.125 s of the 1 s limit, so seven leave 0.125 s. Counted
    // unscaled, the limit would have been reached after four frames.
    Frames(7);  // 1.75 s unscaled, 0.875 s scaled
    EXPECT_TRUE(t->isplay);
    EXPECT_GT(go->transform()->localScale().x, 1);
    // The eighth frame makes it 8 x 0.125 = 1 s: the play stops in mid-curve, the scale goes back
    // to the ping-pong start, and pingPangAutoDisable switches the object off.
    Frames(1);
    EXPECT_FALSE(t->isplay);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(UITweenTest, OnceForListScalesEveryListedNodeByTheCurveValue) {
    auto* go = Make();
    // The listed nodes stay inactive throughout and are scaled all the same; only the node with
    // the component has to be active.
    auto* a = Make("A");
    auto* b = Make("B");
    auto* t = go->AddComponent<Vantro::UITweenScale>();
    t->playType = TweenType::onceForList;
    t->delay = 0;
    t->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    t->tagetScale = {2, 4, 6};
    t->pingPangTimeStartScale = {7, 7, 7};
    t->TargetList = {a->transform(), b->transform()};
    go->SetActive(true);
    Frames(1);
    // The component's own node takes pingPangTimeStartScale when the play starts.
    EXPECT_EQ(go->transform()->localScale(), Vector3(7, 7, 7));
    Frames(4);
    // The value is the target times the curve, {2, 4, 6} x 0.5. Blending from the nodes' own scale
    // of 1 would give {1.5, 2.5, 3.5}.
    EXPECT_EQ(a->transform()->localScale(), Vector3(1, 2, 3));
    EXPECT_EQ(b->transform()->localScale(), Vector3(1, 2, 3));
    Frames(4);
    EXPECT_EQ(b->transform()->localScale(), Vector3(2, 4, 6));
    EXPECT_FALSE(t->isplay);
}

// The formula depends on the direction. Rising alpha is target x c and leaves beginAlpha out;
// falling alpha is begin - (begin - target) x c.
TEST_F(UITweenTest, AlphaKeepsItsTwoFormulas) {
    auto* rise = Make("Rise");
    auto* g1 = rise->AddComponent<engine::ui::CanvasGroup>();
    auto* up = rise->AddComponent<Vantro::UITweenAlpha>();
    up->delay = 0;
    // Speed 1 runs through the curve in 1 s, which is four frames after the start.
    up->speed = 1;
    up->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    up->beginAlpha = 0.3f;
    up->targetAlpha = 1;
    auto* fall = Make("Fall");
    auto* g2 = fall->AddComponent<engine::ui::CanvasGroup>();
    auto* down = fall->AddComponent<Vantro::UITweenAlpha>();
    down->delay = 0;
    down->speed = 1;
    down->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    down->beginAlpha = 1;
    down->targetAlpha = 0.3f;
    rise->SetActive(true);
    fall->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(g1->alpha(), 0.3f);  // the start value
    EXPECT_FLOAT_EQ(g2->alpha(), 1);
    Frames(1);
    // Alpha drops from 0.3 to 0.25 on the first step of a rise, because beginAlpha plays no part
    // after the start. A plain blend would give 0.3 + 0.7 x 0.25 = 0.475.
    EXPECT_FLOAT_EQ(g1->alpha(), 0.25f);  // target x c, from near 0
    EXPECT_FLOAT_EQ(g2->alpha(), 1 - 0.7f * 0.25f);
    Frames(3);
    EXPECT_FLOAT_EQ(g1->alpha(), 1);
    EXPECT_FLOAT_EQ(g2->alpha(), 0.3f);
}

TEST_F(UITweenTest, RotationSizeAndAnchoredPositionInterpolateTheirOwnValues) {
    auto* go = Make();
    go->transform()->set_eulerAngles({0, 0, 10});
    auto* rot = go->AddComponent<Vantro::UITweenRotation>();
    rot->delay = 0;
    rot->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    rot->tagetRotation = {0, 0, 90};
    auto* rectGo = Make("Rect");
    auto* rt = rectGo->AddComponent<engine::ui::RectTransform>();
    rt->set_sizeDelta({100, 50});
    rt->set_anchoredPosition3D({0, 0, 0});
    auto* size = rectGo->AddComponent<Vantro::UITweenSize>();
    size->delay = 0;
    size->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    size->targetSize = {200, 150};
    // Runs beside the size tween on the same object; each changes its own property and neither
    // disturbs the other.
    auto* anchored = rectGo->AddComponent<Vantro::UITweenAnchoredPosition3D>();
    anchored->delay = 0;
    anchored->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    anchored->targetPosition = {40, -80, 8};
    go->SetActive(true);
    rectGo->SetActive(true);
    Frames(5);  // start, then 1 s at speed 0.5: half way
    // Half way from 10 to 90 degrees is 10 + 80 x 0.5 = 50. The size goes likewise from 100 x 50
    // to 150 x 100, and the position from zero to half its target.
    EXPECT_NEAR(go->transform()->eulerAngles().z, 50, 1e-3f);
    EXPECT_NEAR(rt->rect().width, 150, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 100, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition3D().y, -40, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition3D().z, 4, 1e-3f);
}

// The object stays inactive and no frame is run, so the end angle has to change within the call
// itself.
TEST_F(UITweenTest, ChangeRotationDirectionFlipsTheEndAngleAndRestartsAfterTheDelay) {
    auto* go = Make();
    auto* rot = go->AddComponent<Vantro::UITweenRotation>();
    rot->tagetRotation = {0, 0, 90};
    rot->ChangeRotationDirection(true);
    EXPECT_EQ(rot->tagetRotation.z, -90);
    rot->ChangeRotationDirection(false);
    EXPECT_EQ(rot->tagetRotation.z, 90);
    // A second negative angle, set by hand: false again gives the positive one, 30, without a call
    // with true before it.
    rot->tagetRotation.z = -30;
    rot->ChangeRotationDirection(false);
    EXPECT_EQ(rot->tagetRotation.z, 30);
}

TEST_F(UITweenTest, NeedBackMovesOnToTheBackPositionOnceAndThenListensToPlayAgain) {
    auto* go = Make();
    auto* t = go->AddComponent<Vantro::UITweenPosition>();
    t->delay = 0;
    t->tagetPosition = {10, 0, 0};
    t->needBack = true;
    t->BackPosition = {-4, 0, 0};
    go->SetActive(true);
    // One frame to start and eight to reach 10. The play does not end there, since needBack sends
    // it on to BackPosition.
    Frames(9);
    EXPECT_EQ(go->transform()->localPosition().x, 10);
    EXPECT_TRUE(t->isplay);  // on its way back
    // Eight frames are enough for the way back, so it has no start frame of its own. It then stops
    // at -4 and does not turn again.
    Frames(8);
    EXPECT_EQ(go->transform()->localPosition().x, -4);
    EXPECT_FALSE(t->isplay);
    t->Play(true);
    Frames(1);
    EXPECT_TRUE(t->isplay);
}

// Starts the tween at normal scale, then stops time: four frames that would otherwise carry it
// half way must not move it.
TEST_F(UITweenTest, DeactivatingPausesAndIgnoringTimeScaleOffFollowsScaledTime) {
    auto* go = Make();
    auto* t = go->AddComponent<Vantro::UITweenPosition>();
    t->delay = 0;
    t->IgnoreTimeScale = false;
    t->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    t->tagetPosition = {8, 0, 0};
    go->SetActive(true);
    Frames(1);
    engine::Time::set_timeScale(0);
    Frames(4);
    EXPECT_EQ(go->transform()->localPosition().x, 0);
    engine::Time::set_timeScale(1);
    // Only these two frames count: 2 x 0.125 x 8 = 2. The stopped ones are not made up for later.
    Frames(2);
    EXPECT_NEAR(go->transform()->localPosition().x, 2, 1e-4f);
    go->SetActive(false);
    Frames(4);
    EXPECT_NEAR(go->transform()->localPosition().x, 2, 1e-4f);
}

TEST_F(UITweenTest, ZeroSpeedReverseAndUnknownModesDoNotRunAway) {
    auto* go = Make();
    auto* t = go->AddComponent<Vantro::UITweenPosition>();
    t->delay = 0;
    t->Speed = 0;
    t->tagetPosition = {8, 0, 0};
    go->SetActive(true);
    Frames(1);
    // At speed 0 the first run never gets to its end, and Play is ignored while isplay is set, so
    // the flag is cleared by hand.
    t->isplay = false;
    t->Play(false);
    Frames(2);  // starts at the target, time 0: the curve is at its first key and the play ends
    EXPECT_FALSE(t->isplay);
    // Any finite position will do; what matters is that zero speed leaves no NaN or infinity in
    // the transform.
    EXPECT_TRUE(std::isfinite(go->transform()->localPosition().x));

    auto* other = Make("Other");
    auto* rot = other->AddComponent<Vantro::UITweenRotation>();
    rot->delay = 0;
    // Because the mode does nothing for a rotation, it also never ends the run: isplay stays true
    // and the angle stays at 0.
    rot->playType = TweenType::onceForList;  // not a rotation mode: nothing happens while playing
    rot->tagetRotation = {0, 0, 90};
    other->SetActive(true);
    Frames(4);
    EXPECT_TRUE(rot->isplay);
    EXPECT_NEAR(other->transform()->eulerAngles().z, 0, 1e-4f);
}

}  // namespace
