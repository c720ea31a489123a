// Tweens that the manager steps from its dense lane behave as the same tweens stepped one by one:
// controls, write order, kills and removals during a pass, and list compaction around them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "fresh_tween_world.h"
#include "packages/tween/transform_shortcuts.h"
#include "packages/tween/tween_manager.h"

using engine::GameObject;
using engine::Player;
using engine::Time;
using engine::Transform;
using engine::Vector3;
using tween::Ease;

namespace {

// The fixture gives each test a fresh world and puts the time scale back to 1 afterwards, also
// when an ASSERT leaves a test early with time stopped. Tests create objects and tweens, advance
// them with Frame, and then compare positions and elapsed times. Objects made through Object() are
// held in `objects`, so they outlive the tweens that move them unless a test destroys them itself.
class TweenLaneTest : public ::testing::Test {
protected:
    void SetUp() override { tween_test::FreshTweenWorld(); }
    void TearDown() override { Time::set_timeScale(1); }
    static void Frame(float dt = 0.1f) { Player::Current().Step(dt); }
    std::shared_ptr<GameObject> Object(const char* name) {
        objects.push_back(GameObject::Create(name));
        return objects.back();
    }
    // The same move as DOLocalMove, through function objects, so that it never runs in the lane.
    static std::shared_ptr<tween::Vector3Tweener> FunctionMove(Transform& t, Vector3 to, float duration) {
        // The function objects hold a checked reference, not a bare pointer. With the transform
        // gone, the getter yields a zero vector and the setter does nothing.
        engine::Ref<Transform> ref(&t);
        auto tw = tween::To([ref] { return ref ? ref->localPosition() : Vector3{}; },
                            [ref](Vector3 v) {
                                if (ref) ref->set_localPosition(v);
                            },
                            to, duration);
        // To() sees only function objects, so the object being moved has to be named as the target
        // separately.
        tw->SetTarget(engine::Ref<engine::Object>(ref));
        return tw;
    }
    std::vector<std::shared_ptr<GameObject>> objects;
};

// Each row runs a lane tween and a function tween side by side, calling the same control on both
// at one frame: both must stay exactly alike, frame by frame.
TEST_F(TweenLaneTest, LaneTweenMatchesTheOrdinaryPathUnderEveryControl) {
    struct Row {
        const char* name;
        // Called before the step of the given frame, so a control at frame 2 acts on tweens that
        // have already had two steps (frames 0 and 1).
        std::function<void(tween::Vector3Tweener&, int frame)> control;
    };
    const std::vector<Row> rows = {
        {"none", [](tween::Vector3Tweener&, int) {}},
        {"pause then play",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 2) t.Pause();
             if (f == 4) t.Play();
         }},
        {"goto",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 3) t.Goto(0.75f, true);
         }},
        {"ease changed",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 2) t.SetEase(Ease::InCubic);
         }},
        {"snapping",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 2) t.SetSnapping(true);
         }},
        {"rewind then play",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 3) t.Rewind();
             if (f == 5) t.Play();
         }},
        {"restart",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 4) t.Restart();
         }},
        {"complete",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 3) t.Complete();
         }},
        {"kill",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 3) t.Kill();
         }},
        {"kill completing",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 3) t.Kill(true);
         }},
        {"loops after start",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 2) t.SetLoops(3, tween::LoopType::Yoyo);
         }},
        {"unscaled time",
         [](tween::Vector3Tweener& t, int f) {
             // This row depends on the stopped frames 5 and 6 below: there an unscaled tween must
             // go on while the scaled ones stand still.
             if (f == 2) t.SetUpdate(true);
         }},
        {"late phase",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 2) t.SetUpdate(tween::UpdateType::Late, false);
         }},
        {"update callback",
         [](tween::Vector3Tweener& t, int f) {
             if (f == 2) t.OnUpdate([] {});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row needs empty frame phases; otherwise it would take over those filled by the row
        // before.
        Player::ResetForTests();
        auto laneObject = GameObject::Create("lane");
        auto plainObject = GameObject::Create("plain");
        Transform& a = *laneObject->transform();
        Transform& b = *plainObject->transform();
        a.set_localPosition({1, 1, 1});
        b.set_localPosition({1, 1, 1});
        auto lane = tween::DOLocalMove(a, {3.3f, -2, 7}, 1);
        auto plain = FunctionMove(b, {3.3f, -2, 7}, 1);
        int laneCompletes = 0, plainCompletes = 0;
        lane->OnComplete([&] { ++laneCompletes; });
        plain->OnComplete([&] { ++plainCompletes; });
        // Frames 5 and 6 run at time scale 0, so 14 frames of 0.1 s give 12 moving ones, about 1.2
        // s. That is enough for an uncontrolled one-second tween to complete inside the loop.
        for (int f = 0; f < 14; ++f) {
            row.control(*lane, f);
            row.control(*plain, f);
            // The scale changes after the controls and before the step, so a control at frame 5,
            // such as Play after Rewind, first meets a stopped clock.
            if (f == 5) Time::set_timeScale(0);
            if (f == 7) Time::set_timeScale(1);
            Frame(0.1f);
            // Compared after each frame and without a tolerance. The first difference ends the
            // test, and the trace above names the row.
            ASSERT_EQ(a.localPosition(), b.localPosition()) << "frame " << f;
            ASSERT_EQ(lane->elapsed(), plain->elapsed()) << "frame " << f;
            ASSERT_EQ(lane->IsActive(), plain->IsActive()) << "frame " << f;
            ASSERT_EQ(lane->IsPlaying(), plain->IsPlaying()) << "frame " << f;
        }
        EXPECT_EQ(laneCompletes, plainCompletes);
        Time::set_timeScale(1);
    }
}

// What a one-run, one-second out-quad move sets at its present time.
Vector3 ValueOf(const tween::Vector3Tweener& t) {
    // The start is read from the tween because it depends on what the transform held when the
    // tween began. Duration 1 and out-quad are fixed here, so tweens with another ease, length or
    // loops don't fit. Example: from 0 to 4 at 0.2 s gives 4 * (1 - 0.8 * 0.8) = 1.44.
    const Vector3 from = t.startValue(), to = t.endValue();
    return from + (to - from) * (tween::Evaluate(Ease::OutQuad, t.elapsed() / 1.0f) + 0.0f);
}

// Both tweens write the whole position, so whichever writes last in a frame decides all three
// axes. The order of creation must decide that, not the path a tween takes.
TEST_F(TweenLaneTest, LaterTweenOfTheSameValueWinsWhicheverPathEachTakes) {
    auto go = Object("mover");
    Transform& t = *go->transform();
    auto first = tween::DOLocalMove(t, {4, 0, 0}, 1);  // runs in the lane
    auto plain = FunctionMove(t, {0, 8, 0}, 1);
    Frame();
    Frame();
    EXPECT_EQ(t.localPosition(), ValueOf(*plain));  // the later one, off the lane, wrote last
    plain->Kill();
    auto last = tween::DOLocalMove(t, {0, 0, -5}, 1);  // now a run of two lane tweens
    Frame();
    Frame();
    EXPECT_EQ(t.localPosition(), ValueOf(*last));
    // If both tweens happened to give the same value, the check before this one could not tell
    // which of them wrote last.
    EXPECT_NE(ValueOf(*first), ValueOf(*last));
    // With the later tween gone, the earlier one shows again. It kept its own time while it was
    // being overwritten.
    last->Kill();
    Frame();
    EXPECT_EQ(t.localPosition(), ValueOf(*first));
}

TEST_F(TweenLaneTest, CallbacksMayKillOrDestroyLaneTweensLaterInThePass) {
    auto killer = Object("killer");
    std::vector<std::shared_ptr<GameObject>> movers;
    std::vector<std::shared_ptr<tween::Vector3Tweener>> moves;
    int frame = 0;
    // First in the list, off the lane: its update callback runs before the lane tweens of the pass.
    auto driver = FunctionMove(*killer->transform(), {1, 1, 1}, 10);
    // Two seconds is far longer than the six frames (0.6 s) of this test, so a tween found
    // inactive at the end was killed or dropped and did not complete.
    for (int i = 0; i < 6; ++i) {
        movers.push_back(GameObject::Create("m" + std::to_string(i)));
        moves.push_back(tween::DOLocalMove(*movers.back()->transform(), {10, 0, 0}, 2));
    }
    bool completed = false;
    // One flag serves both callbacks: a destroyed target must set off neither of them.
    moves[3]->OnComplete([&] { completed = true; }).OnKill([&] { completed = true; });
    // A kill alone (the run of lane tweens goes on past it), then a kill and a removal.
    driver->OnUpdate([&] {
        // The driver runs first in the pass, so tween 1 is killed before its own step of frame 2.
        // It must skip that very step.
        if (frame == 2) moves[1]->Kill();
        if (frame == 3) {
            moves[4]->Kill();
            engine::Object::DestroyImmediate(movers[3].get());  // still held: a write would show
        }
    });
    std::vector<float> atKill(6);
    // The callback reads `frame` by reference, so the loop counter must be this outer variable and
    // not one local to the loop.
    for (; frame < 6; ++frame) {
        // Taken before the step in which the kill happens. A write later in that same pass would
        // therefore show as a difference.
        if (frame == 2) atKill[1] = movers[1]->transform()->localPosition().x;
        if (frame == 3)
            for (int i : {0, 2, 3, 4, 5}) atKill[i] = movers[i]->transform()->localPosition().x;
        Frame();
    }
    for (int i : {1, 3, 4}) {
        EXPECT_FALSE(moves[i]->IsActive()) << i;
        EXPECT_EQ(movers[i]->transform()->localPosition().x, atKill[i]) << i;  // not written after its kill
    }
    EXPECT_FALSE(moves[3]->IsActive());
    EXPECT_FALSE(completed);  // quietly
    // The survivors lie before, between and behind the ended tweens, so a pass that stopped early
    // or skipped a neighbour would leave one of them at its old position.
    for (int i : {0, 2, 5}) {
        EXPECT_TRUE(moves[i]->IsActive()) << i;
        EXPECT_GT(movers[i]->transform()->localPosition().x, atKill[i]) << i;
    }
}

// Tweens 0, 2 and 4 last 0.35 s and end in the fourth frame; 1 and 3 last 2 s. Removing the short
// ones shifts the others in the list, and each must keep its own elapsed time and target.
TEST_F(TweenLaneTest, DroppedTweensLeaveTheOthersTheirTime) {
    std::vector<std::shared_ptr<tween::Vector3Tweener>> moves;
    for (int i = 0; i < 5; ++i) {
        auto go = Object("m");
        moves.push_back(tween::DOLocalMove(*go->transform(), {1, 0, 0}, i % 2 == 0 ? 0.35f : 2.0f));
        moves.back()->SetEase(Ease::Linear);
    }
    for (int f = 0; f < 5; ++f) Frame(0.1f);  // the short ones complete and leave the list
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 2u);
    for (int i : {1, 3}) {
        EXPECT_NEAR(moves[i]->elapsed(), 0.5f, 1e-5f);
        // Linear over 2 s: 0.5 / 2 = 0.25. One more frame gives 0.6 / 2 = 0.3 for tween 1, while
        // the killed tween 3 stays at 0.25.
        EXPECT_NEAR(objects[i]->transform()->localPosition().x, 0.25f, 1e-5f);
    }
    moves[3]->Kill();
    Frame(0.1f);
    EXPECT_NEAR(objects[1]->transform()->localPosition().x, 0.3f, 1e-5f);
    EXPECT_NEAR(objects[3]->transform()->localPosition().x, 0.25f, 1e-5f);
    // Looking up by target must still find exactly the one tween left on this object after the
    // list has been compacted.
    EXPECT_EQ(tween::TweenManager::Instance().Kill(objects[1]->transform()), 1);
}

TEST_F(TweenLaneTest, AThrowingSetterEndsOnlyItsTween) {
    auto go = Object("target");
    auto other = Object("other");
    // The setter is turned into a plain function pointer by the `+`, so it can't capture anything
    // and its counter has to be static. It is set to 0 separately because a static keeps its value
    // if the test is run again in the same process.
    static int calls;
    calls = 0;
    auto failing = std::make_shared<tween::FloatTweener>([] { return 0.0f; }, *go,
                                                         +[](engine::Object&, const float&) {
                                                             if (++calls == 3)
                                                                 throw std::runtime_error("setter failed");
                                                         },
                                                         1.0f, 1.0f);
    failing->SetTarget(engine::Ref<engine::Object>(go.get()));
    // This tween is built by hand and not by a shortcut, so it has to be announced here.
    tween::Started(failing);
    auto move = tween::DOLocalMove(*other->transform(), {1, 0, 0}, 1);
    std::vector<std::string> logged;
    auto handler = engine::Debug::AddMainThreadHandler(
        [&](const std::string& m, const std::string&, engine::LogType) { logged.push_back(m); });
    for (int f = 0; f < 5; ++f) Frame();
    // The handler refers to the local `logged`. It is removed before the ASSERT below, which could
    // leave the test with the handler still registered.
    engine::Debug::RemoveHandler(handler);
    // Five frames were run, so a count of exactly 3 shows that the setter was not called again
    // after it threw.
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(failing->IsActive());
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find("setter failed"), std::string::npos);
    EXPECT_TRUE(move->IsActive());
    // After 0.5 s of an out-quad move x should be near 1 - 0.5 * 0.5 = 0.75.
    EXPECT_GT(other->transform()->localPosition().x, 0.5f);
}

}  // namespace
