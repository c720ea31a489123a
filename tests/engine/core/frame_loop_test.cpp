/*
 * Checks the order in which Player::Step runs a frame: posted functions, fixed steps, Start,
 * Update, LateUpdate and the hooks between them. Recorder components write "label.Callback"
 * entries to a shared event list, and Take() returns the entries since the last call and empties
 * it, so each expectation covers only what happened in between. Time is passed to Step by hand,
 * which makes the number of fixed steps per frame exact.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "test_support.h"

using namespace engine;
using namespace enginetest;
using Strings = std::vector<std::string>;

TEST(FrameLoop, AwakeAndOnEnableRunInsideAddComponentThenStartBeforeFirstUpdate) {
    auto go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Strings{"r.Awake", "r.OnEnable"}));
    Player::Current().Step(0.01f);  // below the fixed step: no FixedUpdate yet
    EXPECT_EQ(Take(), (Strings{"r.Start", "r.Update", "r.LateUpdate"}));
    // The two frames of 0.01 add up to the fixed step of 0.02, so FixedUpdate runs now, ahead of
    // Update.
    Player::Current().Step(0.01f);
    EXPECT_EQ(Take(), (Strings{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST(FrameLoop, InactiveObjectDefersAwakeUntilFirstActivationInsideSetActive) {
    auto go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    Player::Current().Step(0.01f);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"r.Awake", "r.OnEnable"}));
    // Awake runs once in a component's life, so switching the object off and on again repeats only
    // OnDisable and OnEnable.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"r.OnDisable", "r.OnEnable"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST(FrameLoop, ActivatingParentCreatesChildComponentsParentFirst) {
    auto parent = GameObject::Create("p");
    parent->SetActive(false);
    auto child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    // The label can be set after AddComponent because the parent is inactive and Awake has not run
    // yet. On an active object Awake and OnEnable would already have been recorded under the
    // default label.
    parent->AddComponent<Recorder>()->label = "p";
    child->AddComponent<Recorder>()->label = "c";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    EXPECT_TRUE(child->activeInHierarchy());
}

// Adds a Recorder to its object during Update.
class Spawner : public Behaviour {
public:
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        gameObject()->AddComponent<Recorder>();
    }
};

TEST(FrameLoop, ComponentAddedDuringUpdateStartsInNextFrameStartPhase) {
    auto go = GameObject::Create("a");
    go->AddComponent<Spawner>();
    Player::Current().Step(0.01f);
    EXPECT_EQ(Take(), (Strings{"r.Awake", "r.OnEnable"}));  // no LateUpdate before its Start
    Player::Current().Step(0.01f);
    EXPECT_EQ(Take(), (Strings{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST(FrameLoop, ComponentAddedBeforeStartPhaseStartsInTheSameFrame) {
    auto go = GameObject::Create("a");
    // Posted functions run early in Step, before the Start phase, so the new component gets its
    // Start and first Update in this same frame.
    MainThread::Post([&] { go->AddComponent<Recorder>(); });
    Player::Current().Step(0.01f);
    EXPECT_EQ(Take(), (Strings{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST(FrameLoop, UpdateRunsInCreationOrderAndSkipsDisabledBehaviours) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    // Object a is older, but b's component is added first, and it is the order of the components
    // that decides who updates first.
    auto* rb = b->AddComponent<Recorder>();
    rb->label = "b";
    a->AddComponent<Recorder>()->label = "a";
    Player::Current().Step(0.01f);
    Take();
    rb->set_enabled(false);
    EXPECT_EQ(Take(), (Strings{"b.OnDisable"}));
    Player::Current().Step(0.01f);
    EXPECT_EQ(Take(), (Strings{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    rb->set_enabled(true);
    Player::Current().Step(0.005f);
    // Enabling puts b back in its old place ahead of a, and Start is not repeated. The step of
    // 0.005 is too short for another FixedUpdate.
    EXPECT_EQ(Take(), (Strings{"b.OnEnable", "b.Update", "a.Update", "b.LateUpdate", "a.LateUpdate"}));
}

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom in Update"); }
};

TEST(FrameLoop, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto go = GameObject::Create("a");
    go->AddComponent<Thrower>();
    go->AddComponent<Recorder>();
    Player::Current().Step(0.01f);
    Player::Current().Step(0.01f);
    // The exception ends only that one callback. The behaviour stays enabled and throws again in
    // the second frame, hence two errors.
    EXPECT_EQ(log.errors, (Strings{"boom in Update", "boom in Update"}));
    auto events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.Update"), 2);
}

TEST(FrameLoop, PhaseHooksRunInFrameOrderAndByOrderWithinAPhase) {
    // This is the list the Recorder writes to, so hooks and component callbacks land in one
    // sequence and their order can be compared.
    Strings& seen = Events();
    auto& p = Player::Current();
    // The hooks are added out of frame order, and order 5 before order 1, so a correct result
    // cannot come from the order of registration.
    p.AddHook(FramePhase::Render, 0, [&] { seen.push_back("render"); });
    p.AddHook(FramePhase::Tweens, 5, [&] { seen.push_back("tweens5"); });
    p.AddHook(FramePhase::Tweens, 1, [&] { seen.push_back("tweens1"); });
    p.AddHook(FramePhase::UILayout, 0, [&] { seen.push_back("layout"); });
    p.AddHook(FramePhase::UIGraphics, 0, [&] { seen.push_back("graphics"); });
    p.AddHook(FramePhase::LateTweens, 0, [&] { seen.push_back("late-tweens"); });
    p.AddHook(FramePhase::Animation, 0, [&] { seen.push_back("animation"); });
    p.AddHook(FramePhase::Physics, 0, [&] { seen.push_back("physics"); });
    auto id = p.AddHook(FramePhase::EventSystem, 0, [&] { seen.push_back("events"); });
    auto go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    Take();
    p.Step(0.02f);
    // One fixed step gives one "physics" entry. There is no r.FixedUpdate because fixed steps come
    // before the Start phase and the component has not started yet.
    EXPECT_EQ(Take(), (Strings{"events", "physics", "r.Start", "r.Update", "animation", "tweens1", "tweens5",
                               "r.LateUpdate", "late-tweens", "layout", "graphics", "render"}));
    p.RemoveHook(id);
    seen.clear();
    // Too short for a fixed step, so the physics hook stays silent as well and Update is the first
    // entry left.
    p.Step(0.001f);
    EXPECT_EQ(seen.front(), "r.Update");  // no event-system hook any more
}

TEST(FrameLoop, FixedStepsFollowScaledTimeAndDeltaTimeInsideThem) {
    struct Fixed : Behaviour {
        std::vector<float> deltas;
        void FixedUpdate() override { deltas.push_back(Time::deltaTime()); }
    };
    auto go = GameObject::Create("a");
    auto* f = go->AddComponent<Fixed>();
    // Starts the component without moving the clock. Otherwise the fixed steps of the next frame
    // would come before its Start and be missed.
    Player::Current().Step(0.0f);  // Start
    Player::Current().Step(0.1f);
    EXPECT_EQ(f->deltas.size(), 5u);
    // Inside FixedUpdate deltaTime is the fixed step of 0.02, although the frame itself lasts 0.1.
    EXPECT_FLOAT_EQ(f->deltas.front(), 0.02f);
    Time::set_timeScale(0.5f);
    Player::Current().Step(0.1f);
    EXPECT_EQ(f->deltas.size(), 7u);  // 0.05 s of scaled time: 2 more steps (0.01 carried)
    Time::set_timeScale(0.0f);
    // With a time scale of 0 even a whole second adds no fixed step, while the unscaled delta
    // still reports it.
    Player::Current().Step(1.0f);
    EXPECT_EQ(f->deltas.size(), 7u);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
}

TEST(FrameLoop, ClocksAdvanceScaledUnscaledAndFrameCount) {
    Time::set_timeScale(2.0f);
    Player::Current().Step(0.25f);
    Player::Current().Step(0.25f);
    // Each frame of 0.25 counts double in scaled time, so two frames give 1.0 scaled and 0.5
    // unscaled.
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 2);
    double fake = 42.0;
    Time::SetRealtimeClock([&] { return fake; });
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 42.0f);
}

TEST(FrameLoop, PauseAndFocusReachEveryBehaviourOfActiveObjects) {
    auto a = GameObject::Create("a");
    auto* ra = a->AddComponent<Recorder>();
    ra->label = "a";
    ra->set_enabled(false);
    auto b = GameObject::Create("b");
    b->AddComponent<Recorder>()->label = "b";
    b->SetActive(false);
    Take();
    Player::Current().SendApplicationPause(true);
    Player::Current().SendApplicationFocus(false);
    // A disabled component on an active object is still told, but nothing on an inactive object
    // is.
    EXPECT_EQ(Take(), (Strings{"a.Pause", "a.Blur"}));
}

TEST(FrameLoop, KeyDownAndUpHoldForOneFrame) {
    // The injected key takes effect in the next Step. GetKeyDown holds for that frame only, while
    // GetKey stays true until the release is injected.
    Input::InjectKey(KeyCode::Escape, true);
    Player::Current().Step(0.01f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Player::Current().Step(0.01f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::InjectKey(KeyCode::Escape, false);
    Player::Current().Step(0.01f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Player::Current().Step(0.01f);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST(FrameLoop, ResetForTestsDestroysEverythingWithCallbacks) {
    auto go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    Take();
    Ref<GameObject> ref(go);
    Player::ResetForTests();
    EXPECT_EQ(Take(), (Strings{"r.OnDisable", "r.OnDestroy"}));
    // `go` still owns the object here, so the Ref turns false because the object was destroyed and
    // not because its memory was freed.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Player::Current().sceneRoots().empty());
}

TEST(FrameLoop, HookAddedDuringItsPhaseJoinsFromTheNextFrame) {
    auto& p = Player::Current();
    int outer = 0, inner = 0;
    p.AddHook(FramePhase::Tweens, 5, [&] {
        // The new hook has the lower order and is added while its phase is running, so the running
        // pass must neither call it nor lose its place. The condition adds it once only, in the
        // first frame, so the second frame brings `inner` to 1.
        if (outer++ == 0) p.AddHook(FramePhase::Tweens, 0, [&] { ++inner; });
    });
    p.Step(0.01f);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    p.Step(0.01f);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 1);
}
