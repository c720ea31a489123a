// The tween library: eases against their formulas, timelines (delay, loops, controls), sequences,
// transform, graphic and value tweens, and tweens whose objects go away.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "fresh_tween_world.h"
#include "packages/tween/graphic_shortcuts.h"
#include "packages/tween/material_shortcuts.h"
#include "packages/tween/transform_shortcuts.h"
#include "packages/tween/tween_manager.h"

using engine::Player;
using engine::Time;
using engine::Vector3;
using tween::Ease;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The fixture offers two things to tween: the object `go`, and the plain float `value`, which
// Value() reads and writes through function objects. Tests set up tweens, advance the player with
// Frames, and check results at exact times. Several tests run one tween after another on the same
// `value`, so what one leaves there is the start of the next unless it is reset in between.
class TweenLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        tween_test::FreshTweenWorld();
        // The fixed seed makes random movement, such as a shake, the same in every run.
        engine::Random::InitState(7);
        go = engine::GameObject::Create("Mover");
    }
    void TearDown() override { Time::set_timeScale(1); }
    // A step of 0.25 s is exact in binary, so four frames make exactly 1 s, and delays, loops and
    // ends fall precisely on a frame.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) Player::Current().Step(dt);
    }
    // A float tween of `value`, linear unless told.
    std::shared_ptr<tween::FloatTweener> Value(float end, float duration, Ease ease = Ease::Linear) {
        // No start value is given: the tween takes it from `value`. Tests that need a known start
        // must therefore set `value` themselves.
        auto t = tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
        t->SetEase(ease);
        return t;
    }
    std::shared_ptr<engine::GameObject> go;
    float value = 0;
};

// Four parabolas of the same width, each moved to its own centre and lifted. Since n = d * d, the
// first one reaches 1 at t = 1/d. Example: t = 0.5 falls in the second, becomes 0.5 - 1.5 / 2.75 =
// -0.04545, and gives 0.015625 + 0.75 = 0.765625.
float OutBounceRef(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

TEST(EaseTest, EveryEaseMatchesItsFormula) {
    // This test doesn't use the fixture, so it resets the defaults itself. The row for Unset
    // expects out-quad.
    tween::TweenDefaults::ResetForTests();
    const float s = 1.70158f, s2 = s * 1.525f;
    // The shift by p / 4 makes the sine -1 at t = 1, so the curve arrives at 1 without a jump. At
    // t = 0 a remainder of up to 2^-10 could be left, and the end check cuts it off.
    auto inElastic = [](float t, float p) {
        return t <= 0 || t >= 1 ? t : -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
    };
    auto outElastic = [](float t, float p) {
        return t <= 0 || t >= 1 ? t : std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
    };
    // Three straight legs over the run: up, down, up. Example: t = 0.25 gives x = 0.75 on the
    // first leg, so 0.75; t = 0.5 gives x = 1.5 on the second leg, so 1 - 0.5 = 0.5.
    auto wave = [](float t) {
        float x = t * 3;
        int h = static_cast<int>(std::floor(x));
        return h >= 3 ? 1.0f : h % 2 == 0 ? x - h : 1 - (x - h);
    };
    struct Row {
        Ease ease;
        std::function<float(float)> f;
    };
    const std::vector<Row> rows = {
        {Ease::Unset, [](float t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::Linear, [](float t) { return t; }},
        {Ease::InSine, [](float t) { return 1 - std::cos(t * kPi / 2); }},
        {Ease::OutSine, [](float t) { return std::sin(t * kPi / 2); }},
        {Ease::InOutSine, [](float t) { return (1 - std::cos(kPi * t)) / 2; }},
        {Ease::InQuad, [](float t) { return t * t; }},
        {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }},
        {Ease::InCubic, [](float t) { return t * t * t; }},
        {Ease::OutCubic, [](float t) { return 1 - std::pow(1 - t, 3.0f); }},
        {Ease::InOutCubic, [](float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }},
        {Ease::InQuart, [](float t) { return std::pow(t, 4.0f); }},
        {Ease::OutQuart, [](float t) { return 1 - std::pow(1 - t, 4.0f); }},
        {Ease::InOutQuart,
         [](float t) { return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2; }},
        {Ease::InQuint, [](float t) { return std::pow(t, 5.0f); }},
        {Ease::OutQuint, [](float t) { return 1 - std::pow(1 - t, 5.0f); }},
        {Ease::InOutQuint,
         [](float t) { return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2; }},
        {Ease::InExpo, [](float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10); }},
        {Ease::OutExpo, [](float t) { return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }},
        {Ease::InOutExpo,
         [](float t) {
             // The ends need their own case: the formula gives 2^-10 / 2, about 0.0005, at t = 0,
             // which is well outside the tolerance used below.
             return t == 0 || t == 1 ? t
                    : t < 0.5f       ? std::pow(2.0f, 20 * t - 10) / 2
                                     : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
         }},
        {Ease::InCirc, [](float t) { return 1 - std::sqrt(1 - t * t); }},
        {Ease::OutCirc, [](float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {Ease::InOutCirc,
         [](float t) {
             return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
         }},
        {Ease::InElastic, [&](float t) { return inElastic(t, 0.3f); }},
        {Ease::OutElastic, [&](float t) { return outElastic(t, 0.3f); }},
        {Ease::InOutElastic,
         [&](float t) { return t < 0.5f ? inElastic(2 * t, 0.45f) / 2 : 0.5f + outElastic(2 * t - 1, 0.45f) / 2; }},
        {Ease::InBack, [&](float t) { return (s + 1) * t * t * t - s * t * t; }},
        {Ease::OutBack, [&](float t) { return 1 + (s + 1) * std::pow(t - 1, 3.0f) + s * std::pow(t - 1, 2.0f); }},
        {Ease::InOutBack,
         [&](float t) {
             // The curve leaves the range 0 to 1 on purpose. At t = 0.25 it is 0.25 * (3.5949 *
             // 0.5 - 2.5949) / 2, about -0.0997, so results must not be clamped.
             return t < 0.5f ? std::pow(2 * t, 2.0f) * ((s2 + 1) * 2 * t - s2) / 2
                             : (std::pow(2 * t - 2, 2.0f) * ((s2 + 1) * (t * 2 - 2) + s2) + 2) / 2;
         }},
        {Ease::InBounce, [](float t) { return 1 - OutBounceRef(1 - t); }},
        {Ease::OutBounce, OutBounceRef},
        {Ease::InOutBounce,
         [](float t) { return t < 0.5f ? (1 - OutBounceRef(1 - 2 * t)) / 2 : (1 + OutBounceRef(2 * t - 1)) / 2; }},
        {Ease::Flash, wave},
        {Ease::InFlash, [&](float t) { return wave(t) * t; }},
        {Ease::OutFlash, [&](float t) { return 1 - (1 - wave(t)) * (1 - t); }},
        {Ease::InOutFlash,
         [&](float t) { return t < 0.5f ? wave(2 * t) * t : 0.5f + (1 - (1 - wave(2 * t - 1)) * (2 - 2 * t)) / 2; }},
    };
    ASSERT_EQ(rows.size(), 36u);
    // Both ends are included, and so is 0.5, where the in-out eases change from one formula to the
    // other.
    const float points[] = {0, 0.1f, 0.25f, 0.3f, 0.5f, 0.6f, 0.75f, 0.9f, 1};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows must stand in the order of the enum. This ties each ease to its number, so
        // inserting or moving an enumerator fails here.
        EXPECT_EQ(static_cast<int>(rows[i].ease), static_cast<int>(i));
        for (float t : points)
            EXPECT_NEAR(tween::Evaluate(rows[i].ease, t), rows[i].f(t), 1e-5f) << "ease " << i << " t " << t;
        EXPECT_NEAR(tween::Evaluate(rows[i].ease, 1), 1, 1e-5f) << "ease " << i;
    }
    // The limits follow the table: 36 rows, numbers 0 to 35. A new ease needs a new row and
    // changes here as well.
    EXPECT_TRUE(tween::IsKnownEase(35));
    EXPECT_FALSE(tween::IsKnownEase(36));
    EXPECT_FALSE(tween::IsKnownEase(-1));
    EXPECT_FLOAT_EQ(tween::Evaluate(static_cast<Ease>(99), 0.3f), 0.3f);  // unknown numbers ease linearly
}

TEST_F(TweenLibraryTest, DelayLoopsAndLoopTypes) {
    auto t = Value(1, 1);
    // The delay is spent once, before the first run: 0.5 + 2 * 1 = 2.5 s, or ten frames. With an
    // even number of yoyo runs the tween completes at its start value, 0.
    t->SetDelay(0.5f).SetLoops(2, tween::LoopType::Yoyo);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0);  // still in the delay
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 1);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0.5f);  // the second run goes back
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsActive());

    value = 0;
    auto inc = Value(2, 1);
    // Each run starts where the last one ended: 0 to 2, 2 to 4, 4 to 6 in twelve frames.
    inc->SetLoops(3, tween::LoopType::Incremental);
    Frames(12);
    EXPECT_FLOAT_EQ(value, 6);
    int steps = 0;
    value = 0;
    auto endless = Value(1, 0.5f);
    endless->SetLoops(-1).OnStepComplete([&] { ++steps; });
    // Nine frames are 2.25 s. That makes four full runs of 0.5 s, hence four step callbacks, and
    // 0.25 s of the fifth, which is half way.
    Frames(9);
    EXPECT_EQ(steps, 4);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(endless->IsActive());
}

TEST_F(TweenLibraryTest, CallbackOrderAndControls) {
    std::vector<std::string> log;
    auto t = Value(1, 1);
    t->OnPlay([&] { log.push_back("play"); })
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); })
        .OnPause([&] { log.push_back("pause"); })
        .OnRewind([&] { log.push_back("rewind"); });
    // Play and start are both reported in the first step and not when the tween is made, so
    // callbacks added after creation still catch them.
    Frames(1);
    t->Pause();
    Frames(4);
    EXPECT_FLOAT_EQ(value, 0.25f);  // paused
    EXPECT_FALSE(t->IsPlaying());
    t->Play();
    Frames(3);
    // In the final frame the step callback comes before the update, then complete, then kill. Play
    // is logged again on resuming, but start is not.
    EXPECT_EQ(log, (std::vector<std::string>{"play", "start", "update", "pause", "play", "update", "update", "step",
                                             "update", "complete", "kill"}));
    // A killed tween takes every control quietly.
    log.clear();
    t->Play();
    t->Pause();
    t->Restart();
    t->Rewind();
    t->Goto(0.5f, true);
    t->Complete();
    t->Kill(true);
    t->OnComplete(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenLibraryTest, RestartRewindGotoAndAutoKillOff) {
    auto t = Value(1, 1);
    // The delay of 0.25 s and the run of 1 s together fill the five frames below.
    t->SetAutoKill(false).SetDelay(0.25f);
    Frames(5);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_TRUE(t->IsActive());  // kept: auto-kill is off
    // The value goes back to the start at once, without waiting for a frame.
    t->Restart();
    EXPECT_FLOAT_EQ(value, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 0);  // the delay runs again
    Frames(1);
    EXPECT_FLOAT_EQ(value, 0.25f);
    // The position counts from the end of the delay, so 0.75 means three quarters of the run. The
    // `false` leaves the tween standing there, as the two frames below show.
    t->Goto(0.75f, false);
    EXPECT_FLOAT_EQ(value, 0.75f);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0.75f);
    t->Rewind();
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(t->IsPlaying());
    // Complete also works on a tween that is rewound and not playing.
    t->Complete();
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenLibraryTest, TimeScaleZeroAndLatePhase) {
    auto scaled = Value(1, 1);
    float other = 0;
    auto unscaled = tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1);
    // Both settings are tested together: the late phase must be stepped at all, and with the
    // unscaled clock. Two frames give 0.5 although the time scale is 0.
    unscaled->SetEase(Ease::Linear).SetUpdate(tween::UpdateType::Late, true);
    Time::set_timeScale(0);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FLOAT_EQ(other, 0.5f);
}

TEST_F(TweenLibraryTest, NegativeDurationCountsAsZeroAndCompletesAtOnce) {
    bool done = false;
    auto t = Value(3, -2);
    // The callback is added after the tween is made and is still called, so even a zero-length
    // tween waits for its first step to complete.
    t->OnComplete([&] { done = true; });
    EXPECT_EQ(t->duration(), 0);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenLibraryTest, RelativeFromSnappingAndIntegers) {
    value = 10;
    // The end counts from the current value: 10 + 5 = 15.
    Value(5, 1)->SetRelative();
    Frames(4);
    EXPECT_FLOAT_EQ(value, 15);
    // From() swaps the ends: the given 0 becomes the start, and the 15 already in `value` becomes
    // the end. Half way is 7.5.
    Value(0, 1)->From();  // from 0 back to 15
    Frames(2);
    EXPECT_FLOAT_EQ(value, 7.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 15);

    auto* tr = go->transform();
    tween::DOLocalMove(*tr, {10, 0, 0}, 1, true)->SetEase(Ease::Linear);
    Frames(1, 0.33f);
    // Unsnapped, x would be 10 * 0.33 = 3.3.
    EXPECT_FLOAT_EQ(tr->localPosition().x, 3);

    std::vector<int> seen;
    int n = 0;
    auto it = tween::To([&] { return n; },
                        [&](int v) {
                            n = v;
                            seen.push_back(v);
                        },
                        3, 1);
    it->SetEase(Ease::Linear);
    Frames(4);
    // Integers are rounded, not cut off: 0.75, 1.5, 2.25 and 3 become 1, 2, 2 and 3. The setter is
    // called in every frame, even when the number stays the same.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 3}));
}

TEST_F(TweenLibraryTest, RotationModes) {
    auto* tr = go->transform();
    tr->set_localEulerAngles({0, 0, 350});
    tween::DOLocalRotate(*tr, {0, 0, 10}, 1, tween::RotateMode::Fast)->SetEase(Ease::Linear);
    Frames(2);
    // The short way from 350 to 10 is 20 degrees, so half way lies at 360. The remainder folds
    // angles around 0, so 359.999 and 0.001 both count as close.
    EXPECT_NEAR(std::remainder(tr->localEulerAngles().z, 360.0f), 0, 1e-3f);  // the short way, through 0
    Frames(2);

    auto beyond = tween::DORotate(*tr, {0, 0, 720}, 1, tween::RotateMode::FastBeyond360);
    beyond->SetEase(Ease::Linear);
    Frames(1);
    // The start angle may be reported with whole turns added, and the remainder takes them off:
    // 720 - 10 = 710. A shortest-way rotation would go only from 10 to 0.
    EXPECT_NEAR(beyond->endValue().z - std::remainder(beyond->startValue().z, 360.0f), 710,
                1e-2f);  // from 10 past two turns
    Frames(3);
    EXPECT_NEAR(std::remainder(tr->eulerAngles().z, 360.0f), 0, 1e-2f);

    // Local-axis add turns by the angles on top of what is there, twice means twice.
    tr->set_localEulerAngles({0, 0, 0});
    // Each tween adds just its own share, so two of them reach 180. If they wrote absolute angles,
    // the later would overwrite the earlier and the result would be 90.
    tween::DOLocalRotate(*tr, {0, 0, 90}, 1, tween::RotateMode::LocalAxisAdd);
    tween::DOLocalRotate(*tr, {0, 0, 90}, 1, tween::RotateMode::LocalAxisAdd);
    Frames(4);
    EXPECT_NEAR(tr->localEulerAngles().z, 180, 1e-2f);
}

TEST_F(TweenLibraryTest, BlendableTweensAddUp) {
    auto* tr = go->transform();
    tween::DOBlendableLocalMoveBy(*tr, {2, 0, 0}, 1)->SetEase(Ease::InQuad);
    // Runs half as long as the x move, on the same position. The y it added must stay while the
    // other tween goes on writing.
    tween::DOBlendableLocalMoveBy(*tr, {0, 3, 0}, 0.5f);
    tween::DOBlendableScaleBy(*tr, {1, 1, 1}, 1);
    Frames(4);
    EXPECT_NEAR(tr->localPosition().x, 2, 1e-5f);
    EXPECT_NEAR(tr->localPosition().y, 3, 1e-5f);
    // The scale starts at 1 and is raised by 1.
    EXPECT_NEAR(tr->localScale().x, 2, 1e-5f);
}

TEST_F(TweenLibraryTest, ShakeLastsItsDurationAndEndsWhereItStarted) {
    auto* tr = go->transform();
    tr->set_localPosition({5, 5, 0});
    tween::ShakeSettings s;
    s.strength = {2, 2, 0};
    auto t = tween::DOShakePosition(*tr, 1, s);
    Frames(1);
    EXPECT_NE(tr->localPosition(), Vector3(5, 5, 0));
    EXPECT_EQ(tr->localPosition().z, 0);  // no strength on z
    Frames(2);
    EXPECT_TRUE(t->IsActive());
    Frames(1);
    EXPECT_FALSE(t->IsActive());
    // The comparison is exact: the last step must put the start position back, leaving no
    // remainder of the last offset.
    EXPECT_EQ(tr->localPosition(), Vector3(5, 5, 0));
}

TEST_F(TweenLibraryTest, GraphicAndMaterialColours) {
    auto* img = go->AddComponent<engine::ui::Image>();
    tween::DOColor(*img, {1, 0, 0, 0}, 1)->SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(img->color().g, 0.5f, 1e-5f);
    EXPECT_NEAR(img->color().a, 0.5f, 1e-5f);
    Frames(2);
    // A fade changes only the alpha, so the red left by the colour tween must survive it.
    tween::DOFade(*img, 1, 1);
    Frames(4);
    EXPECT_EQ(img->color(), engine::Color(1, 0, 0, 1));

    auto m = engine::Material::Create("Glow");
    m->SetColor("_TintColor", engine::Color(0, 0, 0, 1));
    // A property the material lacks gives a null tween, so a caller has to check the result before
    // chaining settings on it.
    EXPECT_EQ(tween::DOColor(*m, {1, 1, 1, 1}, "_Missing", 1), nullptr);
    tween::DOColor(*m, {1, 1, 1, 1}, "_TintColor", 1);
    Frames(4);
    EXPECT_EQ(m->GetColor("_TintColor"), engine::Color(1, 1, 1, 1));
}

TEST_F(TweenLibraryTest, KillCompletePauseAndRestartByIdAndTarget) {
    auto* tr = go->transform();
    auto move = tween::DOLocalMove(*tr, {4, 0, 0}, 1);
    move->SetEase(Ease::Linear);
    auto v = Value(1, 1);
    v->SetId("counter");
    auto& m = tween::TweenManager::Instance();
    Frames(1);
    // The manager's controls return how many tweens they reached. The target finds only the move,
    // the id only the counter.
    EXPECT_EQ(m.Pause(tr), 1);
    EXPECT_EQ(m.Pause(std::string("counter")), 1);
    Frames(2);
    // Two more frames have passed, yet both stand where the first frame left them: 4 * 0.25 = 1
    // and 0.25.
    EXPECT_FLOAT_EQ(tr->localPosition().x, 1);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_EQ(m.Play(tr), 1);
    EXPECT_EQ(m.Restart(std::string("counter")), 1);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(m.Complete(tr), 1);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 4);
    // The `true` completes the tween before it is killed, which is why the value jumps from 0 to
    // 1. The second kill by the same id finds nothing.
    EXPECT_EQ(m.Kill(std::string("counter"), true), 1);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(m.Kill(std::string("counter")), 0);
    EXPECT_EQ(m.Kill(static_cast<engine::Object*>(nullptr)), 0);
    EXPECT_EQ(m.activeCount(), 0u);
}

TEST_F(TweenLibraryTest, DestroyedTargetEndsItsTweenQuietly) {
    auto* tr = go->transform();
    // Shared by all the callbacks here. While it is false, neither the dropped move has reported
    // anything nor has the sequence reached its own callback.
    bool called = false;
    auto t = tween::DOLocalMove(*tr, {4, 0, 0}, 1);
    t->OnComplete([&] { called = true; }).OnKill([&] { called = true; });
    auto seq = tween::MakeSequence();
    auto other = engine::GameObject::Create("Other");
    seq->Append(tween::DOScale(*other->transform(), {2, 2, 2}, 1));
    // Placed at 1 s, behind the scale tween. Losing that tween must not keep the sequence from
    // getting here.
    seq->AppendCallback([&] { called = true; });
    Frames(1);
    engine::Object::DestroyImmediate(go.get());
    engine::Object::DestroyImmediate(other.get());
    // The test gives up its own references as well, so `tr` must not be used after this.
    go.reset();
    other.reset();
    Frames(2);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(called);  // the sequence itself still runs, its tween is dropped
    Frames(4);
    EXPECT_TRUE(called);
}

TEST_F(TweenLibraryTest, SequenceTimingAndCallbackOrder) {
    std::vector<std::string> log;
    float a = 0, b = 0, c = 0;
    // The tween keeps a reference to `x` and the bare pointer `name`, so callers must pass
    // variables that live as long as the sequence, and string literals.
    auto mk = [&](float& x, float end, float d, const char* name) {
        auto t = tween::To([&x] { return x; }, [&x](float v) { x = v; }, end, d);
        t->SetEase(Ease::Linear);
        t->OnStart([&log, name] { log.push_back(std::string(name) + " start"); });
        t->OnComplete([&log, name] { log.push_back(std::string(name) + " done"); });
        return t;
    };
    auto seq = tween::MakeSequence();
    // Sequences ease their whole timeline, out-quad by default. Without this line the values
    // checked at half times would be off.
    seq->SetEase(Ease::Linear);
    seq->Append(mk(a, 1, 1, "a"));
    seq->AppendCallback([&] { log.push_back("cb1"); });
    // Join goes back to the start of the last tween, so c runs from 0 to 0.5 s. The interval then
    // covers 1 to 1.5 s and b runs from 1.5 to 2.5 s, which gives the duration checked below.
    seq->Join(mk(c, 1, 0.5f, "c"));  // beside a (callbacks are not joined to)
    seq->AppendInterval(0.5f);
    seq->Append(mk(b, 1, 1, "b"));
    seq->InsertCallback(0, [&] { log.push_back("cb0"); });
    seq->OnComplete([&] { log.push_back("seq done"); });
    EXPECT_FLOAT_EQ(seq->duration(), 2.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(c, 1);
    Frames(2);
    EXPECT_FLOAT_EQ(a, 1);
    Frames(2);
    // At 1.5 s the interval has just ended and b stands at its start.
    EXPECT_FLOAT_EQ(b, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Frames(2);
    // Items at one time run in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "c start", "cb0", "c done", "a done", "cb1", "b start",
                                             "b done", "seq done"}));
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenLibraryTest, SequenceEasesItsTimelineAndLoopsReplayCallbacks) {
    int calls = 0;
    auto seq = tween::MakeSequence();  // out-quad by default
    seq->Append(Value(1, 1));
    seq->InsertCallback(0, [&] { ++calls; });
    seq->SetLoops(2);
    Frames(2);
    // The tween inside is linear, but the sequence eases its time: half way becomes 1 - 0.5 * 0.5
    // = 0.75.
    EXPECT_NEAR(value, 0.75f, 1e-5f);
    Frames(4);
    EXPECT_NEAR(value, 0.75f, 1e-5f);  // second run, restarted
    // The callback at time 0 runs once for each loop, so the second run must count it again.
    EXPECT_EQ(calls, 2);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenLibraryTest, CallbackThatKillsItsSequenceStopsIt) {
    std::vector<std::string> log;
    auto seq = tween::MakeSequence();
    // Callbacks take no time, so all three and the start of the tween lie at time 0 and fall due
    // in the same step. The kill therefore has to stop work already in progress, not just later
    // frames.
    seq->AppendCallback([&] { log.push_back("first"); });
    seq->AppendCallback([&] {
        log.push_back("kill");
        seq->Kill();
    });
    seq->AppendCallback([&] { log.push_back("after"); });
    seq->Append(Value(1, 1));
    seq->OnKill([&] { log.push_back("killed"); });
    seq->OnComplete([&] { log.push_back("complete"); });
    Frames(8);
    // The kill is reported, but completion is not, and neither the third callback nor the tween
    // behind it runs.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "kill", "killed"}));
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 0u);
}

TEST_F(TweenLibraryTest, SequenceTakesOnlyFreshTweens) {
    auto seq = tween::MakeSequence();
    auto t = Value(1, 1);
    // Only this first append counts. A tween placed twice, the sequence inside itself and a null
    // are each refused without an error, and the item count stays at 1.
    seq->Append(t);
    seq->Append(t);  // already placed
    seq->Append(seq);
    seq->Append(nullptr);
    EXPECT_EQ(seq->itemCount(), 1u);
    Frames(1);
    seq->Append(Value(2, 1));  // started: closed
    EXPECT_EQ(seq->itemCount(), 1u);
}

}  // namespace
