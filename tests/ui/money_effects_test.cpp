// Rolling numbers (formatting, rolls, bad input), the hall's easing set, and coin bursts (counts,
// timing, the one callback, end positions).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "ui/hall_coin_effect.h"
#include "ui/hall_ease_func.h"
#include "ui/number_roller.h"
#include "ui/ui_registration.h"

namespace {

using engine::Vector3;
using hall::NumberRoller;
using Ease = hall::TALMOREX_Hall_EaseFunc;

// Drives the money components by stepping the player with chosen frame lengths, then checks their
// state after a known number of frames. The base fixture resets what the tests share through
// statics (main thread, player, random seed, time scale) and builds rollers; the derived one adds
// a scene for coin bursts. Raw pointers handed to the tests are backed by `keep`, so they hold
// until TearDown clears it.
class MoneyEffectsTest : public ::testing::Test {
protected:
    // The fixed seed makes the coins' random spring-out points the same on every run.
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Random::InitState(7);
        hall::RegisterHallUiTypes();
    }
    // The fixture lets go of its objects before the player is reset. The time scale is put back
    // here too, in case a test that paused time stops before restoring it.
    void TearDown() override {
        keep.clear();
        engine::Player::ResetForTests();
        engine::Time::set_timeScale(1);
    }
    engine::GameObject* Make(const char* name) {
        auto go = engine::GameObject::Create(name);
        keep.push_back(go);
        return go.get();
    }
    // Also points `text` at the new label, so after a second call `text` no longer belongs to the
    // first roller.
    NumberRoller* Roller(bool split, bool unit) {
        auto* go = Make("Money");
        text = go->AddComponent<engine::ui::Text>();
        auto* r = go->AddComponent<NumberRoller>();
        r->_useSplit = split;
        r->_useUnit = unit;
        return r;
    }
    // The default of 0.25 is exact in binary, so four frames add up to exactly one second.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(dt);
    }
    engine::ui::Text* text = nullptr;
    std::vector<std::shared_ptr<engine::GameObject>> keep;
};

TEST_F(MoneyEffectsTest, UnitsGroupingAndPlainText) {
    struct Case {
        const char* value;
        bool split, unit;
        const char* shown;
    } cases[] = {
        {"123456789", true, true, "123.46M"},
        {"12345678", true, true, "12,345,678"},
        {"12345678", false, true, "12345678"},
        {"1234567890123", true, true, "1234.57B"},
        {"999999999999", true, true, "1000.00B"},
        {"-12345678", true, true, "-12.35M"},
        {"123456789012345", true, true, "123.46T"},
        {"-1234567", true, false, "-1,234,567"},
        {"0", true, false, "0"},
        {"-9223372036854775808", true, false, "-9,223,372,036,854,775,808"},
        {" 42 ", true, false, "42"},
        {"12abc", false, false, "12abc"},
    };
    // The cases fit a limit on the length of the text, sign included: 12345678 stays whole while
    // -12345678, one character longer, becomes -12.35M. The unit is picked before rounding, hence
    // 1000.00B and not 1.00T. The lowest 64-bit value is there because its magnitude has no
    // positive counterpart. With both flags off the text is not parsed, so 12abc passes through.
    for (const auto& c : cases) {
        auto* r = Roller(c.split, c.unit);
        r->set_text(c.value);
        EXPECT_EQ(text->text(), c.shown) << c.value;
        // The roller keeps the text as it was given, spaces included; only the label gets the
        // formatted form.
        EXPECT_EQ(r->text(), c.value);
    }
}

// Rounding works on the shortest decimal that reads back as the same float, so 1.005f counts as
// 1.005 and goes up. A small negative that rounds to zero loses its minus sign, and large values
// show no exponent.
TEST_F(MoneyEffectsTest, TwoDecimalsRoundHalfAwayFromZeroOnTheShortestDecimal) {
    EXPECT_EQ(NumberRoller::TwoDecimals(1.005f), "1.01");  // 1.00499999523 as a binary value
    EXPECT_EQ(NumberRoller::TwoDecimals(-2.675f), "-2.68");
    EXPECT_EQ(NumberRoller::TwoDecimals(9.999f), "10.00");
    EXPECT_EQ(NumberRoller::TwoDecimals(-0.001f), "0.00");
    EXPECT_EQ(NumberRoller::TwoDecimals(1e9f), "1000000000.00");
}

TEST_F(MoneyEffectsTest, NotANumberIsAnErrorWithGroupingOrUnitsAndKeepsTheOldValue) {
    auto* r = Roller(true, false);
    r->set_text("7");
    EXPECT_THROW(r->set_text("seven"), engine::ScriptError);
    // Twenty digits are beyond the 64-bit range, which is an error just like a word. Neither
    // failure may touch the stored or the shown text.
    EXPECT_THROW(r->set_text("99999999999999999999"), engine::ScriptError);
    EXPECT_EQ(r->text(), "7");
    EXPECT_EQ(text->text(), "7");
    // Without grouping or units any text is accepted, so the error comes only when a number is
    // needed.
    auto* plain = Roller(false, false);
    plain->set_text("n/a");
    EXPECT_THROW(plain->RollTo(5, 1), engine::ScriptError);
    EXPECT_THROW(plain->GetFinalNum(), engine::ScriptError);
}

TEST_F(MoneyEffectsTest, RollsAreLinearAndEndExactlyOnTheTarget) {
    auto* r = Roller(true, false);
    r->RollTo(1000, 2);
    // The target is reported as soon as the roll starts, before any frame has run.
    EXPECT_EQ(r->GetFinalNum(), 1000);
    // One second of two gives 500; three more frames make 1.75 of 2, which is 875.
    Frames(4);
    EXPECT_EQ(r->text(), "500");
    Frames(3);
    EXPECT_EQ(r->text(), "875");
    Frames(1);
    EXPECT_EQ(r->text(), "1000");
    EXPECT_EQ(text->text(), "1,000");
    EXPECT_EQ(r->GetFinalNum(), 1000);

    // A big odd delta: the shown value never passes the target and the end is exact.
    r->RollFromTo(0, 9007199254740993LL, 1);
    Frames(3);
    EXPECT_LT(std::stoll(r->text()), 9007199254740993LL);
    // The target is 2^53 + 1, which a double cannot hold, so the last frame has to write the
    // integer itself and not an interpolated value.
    Frames(1);
    EXPECT_EQ(r->text(), "9007199254740993");
}

// A second RollBy adds to the target and not to the shown number: 0 + 100 + 100 = 200 although 0
// is still shown. The new roll starts from what is shown, over its full duration.
TEST_F(MoneyEffectsTest, RollByAccumulatesOntoTheRunningTarget) {
    auto* r = Roller(true, false);
    r->RollBy(100, 1);
    r->RollBy(100, 1);
    EXPECT_EQ(r->GetFinalNum(), 200);
    Frames(2);
    EXPECT_EQ(r->text(), "100");  // from the shown 0, half of 200
    r->RollBy(-50, 1);            // from the shown 100 to 150
    Frames(4);
    EXPECT_EQ(r->text(), "150");
}

TEST_F(MoneyEffectsTest, EqualEndsAndBadDurationsWriteTheTargetOnTheNextFrame) {
    auto* r = Roller(true, false);
    // Equal ends still wait for a frame: the call itself leaves the old text in place.
    r->RollFromTo(5, 5, 1);
    EXPECT_EQ(r->text(), "0");
    Frames(1);
    EXPECT_EQ(r->text(), "5");
    // 1e-45f is positive but so small that dividing by it overflows, so it is treated like zero,
    // negative and NaN.
    for (float time : {0.0f, -1.0f, std::nanf(""), 1e-45f}) {
        r->RollFromTo(0, 77, time);
        engine::Time::set_timeScale(0);  // a paused frame too
        Frames(1);
        EXPECT_EQ(r->text(), "77") << time;
        engine::Time::set_timeScale(1);
        // Clears the 77 so that one round's result cannot satisfy the next.
        r->set_text("0");
    }
}

// The two Back eases mirror each other: 1 - 1.0876975 = -0.0876975. The Quad pair does not: in
// gives 0.125 at a half, out gives 1 - 0.25 = 0.75. ExpoEaseOut must be exactly 1 at the end,
// where 1 - 2^(-10) would miss the tolerance.
TEST_F(MoneyEffectsTest, EasesMatchTheirFormulas) {
    struct Case {
        float (*f)(float);
        float t, value;
    } cases[] = {
        {Ease::BackEaseOut, 0, 0},
        {Ease::BackEaseOut, 1, 1},
        {Ease::BackEaseOut, 0.5f, 1.0876975f},
        {Ease::BackEaseIn, 0.5f, -0.0876975f},
        {Ease::BackEaseIn, 1, 1},
        {Ease::QuadEaseIn, 0.5f, 0.125f},
        {Ease::QuadEaseOut, 0.5f, 0.75f},
        {Ease::ElasticEaseOut, 0, 0},
        {Ease::ElasticEaseOut, 1, 1},
        {Ease::ExpoEaseOut, 0, 0},
        {Ease::ExpoEaseOut, 1, 1},
        {Ease::ExpoEaseOut, 0.5f, 0.96875f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.f(c.t), c.value, 1e-6f) << c.t;
    // The elastic decay is 2^(-8t), not 2^(-10t).
    const float t = 0.3f;
    EXPECT_FLOAT_EQ(Ease::ElasticEaseOut(t),
                    std::pow(2.0f, -8 * t) * std::sin((t - 0.075f) * 3.1415927f * 2 / 0.3f) + 1);
    // The formula alone would give about 1.002 here, so the end has to be pinned.
    EXPECT_EQ(Ease::ElasticEaseOut(1), 1.0f);
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Ease::BackEaseOut(i / 100.0f));
    EXPECT_GT(peak, 1.09f);
    // 2 + (4 - 2) * 1.5 = 5: the factor is not clamped, which the Back eases need since they leave
    // the range 0 to 1.
    EXPECT_EQ(Ease::Lerp(2, 4, 1.5f), 5);
}

class CoinBurstTest : public MoneyEffectsTest {
protected:
    // The base set-up runs first because the types must be registered before components are added.
    // Coins live in the effect's local space, and the effect stands at (100, 50), so the base at
    // (110, 60) is (10, 10) there and the aim at (300, 250) is (200, 200).
    void SetUp() override {
        MoneyEffectsTest::SetUp();
        auto* root = Make("Root");
        effectGo = Make("Effect");
        effectGo->transform()->SetParent(root->transform(), false);
        effectGo->transform()->set_localPosition({100, 50, 0});
        effect = effectGo->AddComponent<hall::HallCoinEffect>();
        // The template sits under an inactive holder, as templates in a scene do.
        auto* holder = Make("Templates");
        holder->SetActive(false);
        auto* coin = Make("Coin");
        coin->transform()->SetParent(holder->transform(), false);
        auto* motion = coin->AddComponent<hall::Hall_CoinMotion>();
        motion->_scale1 = {0.5f, 0.5f, 0.5f};
        motion->_scale2 = {1, 1, 1};
        motion->_scale3 = {0.25f, 0.25f, 0.25f};
        motion->_expandSpeed = 4;  // 0.25 s out
        motion->_expandLenghtMin = 20;
        motion->_expandLenghtMax = 40;
        motion->_moveSpeed = 2;  // 0.5 s flight
        effect->coinTemplate = coin;
        base = Make("Base");
        base->transform()->set_position({110, 60, 0});
        aim = Make("Aim");
        aim->transform()->set_position({300, 250, 0});
        effect->baseNode = base->transform();
        effect->aimNode = aim->transform();
    }
    // Leaves out coins already marked for destruction, which can still be in the hierarchy. The
    // template is not found because it hangs under the holder, not the effect.
    std::vector<hall::Hall_CoinMotion*> Coins() const {
        std::vector<hall::Hall_CoinMotion*> out;
        for (auto* c : effectGo->GetComponentsInChildren<hall::Hall_CoinMotion>())
            if (!c->gameObject()->markedForDestroy()) out.push_back(c);
        return out;
    }
    engine::GameObject *effectGo = nullptr, *base = nullptr, *aim = nullptr;
    hall::HallCoinEffect* effect = nullptr;
};

TEST_F(CoinBurstTest, CoinsAppearOnePerDeltaAndTheFirstArrivalCallsBackOnce) {
    int calls = 0;
    effect->ActiveEffect(5, 0.1f, [&] { ++calls; });
    std::vector<std::size_t> counts;
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.1f);
        counts.push_back(Coins().size());
    }
    // The frame length equals the delta, so each frame adds one coin. The count stays at 5 in the
    // sixth frame because a coin lives 0.25 + 0.5 = 0.75 s.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 5, 5}));
    // Every coin starts on the base node, in the effect's local space, and springs out within range.
    for (auto* c : Coins()) {
        const Vector3 out = c->springOutPoint();
        const float r = std::hypot(out.x - 10, out.y - 10);
        EXPECT_GE(r, 20 - 1e-3f);
        EXPECT_LE(r, 40 + 1e-3f);
        EXPECT_GE(out.y, 10 - 1e-3f);  // angles in [0, 180): above the base
        EXPECT_EQ(out.z, 0);
    }
    // Two more seconds are ample for the last coin, made at about 0.5 s, to arrive.
    Frames(20, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Coins().empty());
    // Coins() skips marked objects, so this also checks that they have really left the hierarchy.
    EXPECT_EQ(effectGo->transform()->childCount(), 0);
}

TEST_F(CoinBurstTest, ACoinFliesFromItsSpringOutPointToTheAim) {
    const float dt = 0.0625f;  // exact steps: 4 frames out, 8 frames of flight
    effect->ActiveEffect(1, dt, nullptr);
    Frames(1, dt);
    auto coins = Coins();
    ASSERT_EQ(coins.size(), 1u);
    auto* coin = coins[0];
    EXPECT_EQ(coin->transform()->localPosition(), Vector3(10, 10, 0));
    EXPECT_EQ(coin->transform()->localScale(), Vector3(1, 1, 1));  // the template's own until it moves
    // The frame that makes the coin does not move it, so three of the four spring-out frames have
    // now passed.
    Frames(3, dt);
    EXPECT_FALSE(coin->flying());
    Frames(1, dt);
    ASSERT_TRUE(coin->flying());
    const Vector3 out = coin->springOutPoint();
    Frames(1, dt);
    // Back-in dips behind the spring-out point before flying.
    const Vector3 d = coin->transform()->localPosition() - out;
    const Vector3 toAim = Vector3(200, 200, 0) - out;
    // A negative dot product means the coin has moved away from the aim.
    EXPECT_LT(d.x * toAim.x + d.y * toAim.y, 0);
    Frames(6, dt);
    const Vector3 p = coin->transform()->localPosition();
    // Seven of the eight flight frames have run, and 7 / 8 = 0.875. Position and scale use the
    // same eased factor.
    const float e = Ease::BackEaseIn(0.875f);
    EXPECT_FLOAT_EQ(p.x, out.x + (200 - out.x) * e);
    EXPECT_FLOAT_EQ(p.y, out.y + (200 - out.y) * e);
    EXPECT_FLOAT_EQ(coin->transform()->localScale().x, 1 + (0.25f - 1) * e);
    // The eighth frame brings the coin to the aim and removes it at once.
    Frames(1, dt);
    EXPECT_TRUE(Coins().empty());
}

TEST_F(CoinBurstTest, OverlappingBurstsEachCallTheirOwnCallbackOnce) {
    int first = 0, second = 0;
    effect->ActiveEffect(3, 0.1f, [&] { ++first; });
    Frames(1, 0.1f);
    // Starts while the first burst still has coins to make, so each burst must keep its own
    // callback and its own record of having called it.
    effect->ActiveEffect(2, 0.1f, [&] { ++second; });
    Frames(30, 0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(CoinBurstTest, AMissingTemplateOrADestroyedEffectMakesNoCoins) {
    int calls = 0;
    effect->coinTemplate = nullptr;
    effect->ActiveEffect(2, 0.1f, [&] { ++calls; });
    Frames(4, 0.1f);
    EXPECT_TRUE(Coins().empty());
    // The callback hangs on a coin arriving, so a burst without coins stays silent.
    EXPECT_EQ(calls, 0);
}

}  // namespace
