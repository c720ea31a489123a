/*
 * Checks how coroutine routines start, suspend, resume, stop and let go of their resources. A
 * started routine runs at once up to its first co_await or co_yield, and the value it waits on
 * picks the frame phase or the time at which it goes on. Routine bodies and the Host behaviour
 * append to one shared event list, so the order of entries shows where in a frame a resume fell.
 * Most tests start routines through a behaviour and drive them with Step(), a few step a Routine
 * by hand, and the last uses a scheduler of its own.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include "engine/core/async_operation.h"
#include "engine/core/routine_scheduler.h"
#include "test_support.h"

using namespace engine;
using namespace enginetest;
using Strings = std::vector<std::string>;

namespace {

// Records Update/LateUpdate so tests can see where in the frame a routine resumes.
class Host : public Behaviour {
public:
    void Update() override { Events().push_back("Update"); }
    void LateUpdate() override { Events().push_back("LateUpdate"); }
    void FixedUpdate() override { Events().push_back("FixedUpdate"); }
};

// Members initialise in the order they are declared, so go has to stand before host, which is
// added to it.
struct Fixture : ::testing::Test {
    std::shared_ptr<GameObject> go = GameObject::Create("host");
    Host* host = go->AddComponent<Host>();
    void Step(float dt = 0.01f) { Player::Current().Step(dt); }
};

// Logs the tag with a counter before each one-frame wait and the tag with "end" after the last:
// Steps("s", 2) gives s0, s1, send. The tag is taken by value so that the coroutine frame owns it;
// a reference to a temporary would dangle after the first suspension.
Routine Steps(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
        Events().push_back(tag + std::to_string(i));
        co_await NextFrame{};
    }
    Events().push_back(tag + "end");
}

// The flag is written after the wait, so the caller's bool has to outlive the routine unless the
// routine is stopped first.
Routine WaitScaled(float s, bool* done) {
    co_await WaitForSeconds{s};
    *done = true;
}

Routine WaitRealtime(float s, bool* done) {
    co_await WaitForSecondsRealtime{s};
    *done = true;
}

}  // namespace

using Routines = Fixture;

TEST_F(Routines, StartRunsToFirstSuspensionAndNextFrameResumesAfterUpdate) {
    Step(0.001f);  // Start phase over
    Take();
    // The body runs inside this call up to its first wait, so s0 is logged without any Step.
    auto h = host->StartRoutine(Steps("s", 2));
    EXPECT_EQ(Take(), (Strings{"s0"}));
    EXPECT_TRUE(h.IsRunning());
    Step(0.001f);
    // NextFrame resumes between Update and LateUpdate, which places s1 in the middle.
    EXPECT_EQ(Take(), (Strings{"Update", "s1", "LateUpdate"}));
    Step(0.001f);
    EXPECT_EQ(Take(), (Strings{"Update", "send", "LateUpdate"}));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(Routines, RoutineStartedInUpdateWaitsForTheNextFrame) {
    struct Starter : Behaviour {
        bool once = false;
        void Update() override {
            // The routine starts in the middle of a frame, just ahead of the point where NextFrame
            // waits resume. Its wait must not be met in that same frame, so u0 belongs to the
            // first step and uend to the second.
            if (!once) StartRoutine(Steps("u", 1));
            once = true;
        }
    };
    go->AddComponent<Starter>();
    Step(0.001f);
    auto first = Take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "u0"), 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), "uend"), 0);
    Step(0.001f);
    auto second = Take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "uend"), 1);
}

TEST_F(Routines, WaitForSecondsFollowsScaledTime) {
    bool done = false;
    Time::set_timeScale(0.5f);
    host->StartRoutine(WaitScaled(2.0f, &done));
    for (int i = 0; i < 7; ++i) Step(0.5f);  // 1.75 s of scaled time
    EXPECT_FALSE(done);
    // The eighth half-speed step brings scaled time to 8 x 0.25 = 2.0 s, and the wait ends in the
    // frame that reaches its target.
    Step(0.5f);
    EXPECT_TRUE(done);
    bool never = false;
    // At scale zero scaled time stands still, so even ten steps of one second do not cover a wait
    // of 0.1 s.
    Time::set_timeScale(0.0f);
    host->StartRoutine(WaitScaled(0.1f, &never));
    for (int i = 0; i < 10; ++i) Step(1.0f);
    EXPECT_FALSE(never);
}

TEST_F(Routines, WaitForSecondsRealtimeIgnoresTimeScale) {
    double clock = 0;
    // Real time now comes from `clock`, so the test has to move it forward before each Step. The
    // wait holds at 0.9 s and ends at 1.0 s although the time scale is zero throughout.
    Time::SetRealtimeClock([&] { return clock; });
    Time::set_timeScale(0.0f);
    bool done = false;
    host->StartRoutine(WaitRealtime(1.0f, &done));
    clock = 0.9;
    Step(0.9f);
    EXPECT_FALSE(done);
    clock = 1.0;
    Step(0.1f);
    EXPECT_TRUE(done);
}

TEST_F(Routines, EndOfFrameAndFixedStepResumeInTheirPhases) {
    Step(0.001f);
    Take();
    // Logs a mark in the render phase, so the list can show that EndOfFrame resumes after
    // rendering.
    Player::Current().AddHook(FramePhase::Render, 0, [] { Events().push_back("render"); });
    auto body = []() -> Routine {
        co_await EndOfFrame{};
        Events().push_back("eof");
        co_await FixedStep{};
        Events().push_back("fixed");
    };
    host->StartRoutine(body());
    Step(0.001f);
    EXPECT_EQ(Take(), (Strings{"Update", "LateUpdate", "render", "eof"}));
    // Unlike the 0.001 s frames before it, this one is long enough for a fixed step. That step
    // runs before Update, and the routine goes on straight after FixedUpdate.
    Step(0.03f);
    EXPECT_EQ(Take(), (Strings{"FixedUpdate", "fixed", "Update", "LateUpdate", "render"}));
}

TEST_F(Routines, AwaitingARoutineRunsItFirstAndResumesWhenItEnds) {
    auto parent = []() -> Routine {
        Events().push_back("p-before");
        co_await Steps("c", 1);
        Events().push_back("p-after");
    };
    Step(0.001f);
    Take();
    auto h = host->StartRoutine(parent());
    // Awaiting a routine runs its first stretch on the spot, so c0 follows p-before with no frame
    // between them.
    EXPECT_EQ(Take(), (Strings{"p-before", "c0"}));
    Step(0.001f);
    // The child's end and the parent's next stretch fall in the same frame; handing control back
    // costs no extra wait.
    EXPECT_EQ(Take(), (Strings{"Update", "cend", "p-after", "LateUpdate"}));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(Routines, AwaitingAHandleAndAnAsyncOperation) {
    auto op = std::make_shared<AsyncOperation>();
    bool gotOp = false, gotHandle = false;
    auto waitOp = [](std::shared_ptr<AsyncOperation> o, bool* flag) -> Routine {
        co_await o;
        *flag = true;
    };
    // Builds a chain: the second routine waits on this one's handle, and this one waits on the
    // operation. Passing the shared_ptr as a parameter keeps the operation alive inside the
    // coroutine frame.
    auto other = host->StartRoutine(waitOp(op, &gotOp));
    auto waitHandle = [](RoutineHandle h, bool* flag) -> Routine {
        co_await h;
        *flag = true;
    };
    host->StartRoutine(waitHandle(other, &gotHandle));
    Step();
    Step();
    EXPECT_FALSE(gotOp);
    op->Complete();
    // One frame after Complete() is enough for both links of the chain to finish.
    Step();
    EXPECT_TRUE(gotOp);
    EXPECT_TRUE(gotHandle);
}

TEST_F(Routines, YieldedValuesWaitOneFrameAndManualSteppingSeesThem) {
    auto body = []() -> Routine {
        co_yield 42;
        co_yield std::string("text");
        co_await WaitForSeconds{3};
        co_yield nullptr;
    };
    // Stepped by hand, with no scheduler involved. MoveNext runs the body to its next suspension
    // and returns false once the body is over, while Current tells what it suspended on. No time
    // passes, so the three-second wait is left behind by the next MoveNext.
    Routine r = body();
    ASSERT_TRUE(r.MoveNext());
    EXPECT_TRUE(r.Current().Is<int>());
    EXPECT_EQ(*r.Current().As<int>(), 42);
    ASSERT_TRUE(r.MoveNext());
    EXPECT_TRUE(r.Current().Is<std::string>());
    EXPECT_FALSE(r.Current().Is<int>());
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Current().kind(), YieldValue::Kind::Seconds);
    EXPECT_FLOAT_EQ(r.Current().seconds(), 3.0f);
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Current().kind(), YieldValue::Kind::Nothing);
    EXPECT_FALSE(r.MoveNext());

    // Run by the scheduler, each unknown value costs one frame.
    int frames = 0;
    auto counted = [](int* f) -> Routine {
        co_yield 1;
        ++*f;
        co_yield 2.5;
        ++*f;
    };
    host->StartRoutine(counted(&frames));
    Step();
    EXPECT_EQ(frames, 1);
    Step();
    EXPECT_EQ(frames, 2);
}

TEST_F(Routines, ManualSteppingRethrowsAndWrapperCanPassWaitsOn) {
    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("inner failed");
    };
    Routine r = failing();
    EXPECT_TRUE(r.MoveNext());
    // When stepped by hand, the exception leaves through MoveNext to the caller; a routine run by
    // the scheduler has it logged.
    EXPECT_THROW(r.MoveNext(), std::runtime_error);

    // A wrapper stepping an inner routine hands its waits on to the scheduler.
    bool done = false;
    auto wrapper = [](bool* flag) -> Routine {
        auto inner = []() -> Routine { co_await WaitForSeconds{1}; };
        // The inner routine lives in the wrapper's coroutine frame and so survives each
        // suspension. Every wait it produces is yielded again by the wrapper, which makes the
        // scheduler hold the wrapper for that second.
        Routine in = inner();
        while (in.MoveNext()) co_yield in.TakeCurrent();
        *flag = true;
    };
    host->StartRoutine(wrapper(&done));
    Step(0.5f);
    EXPECT_FALSE(done);
    Step(0.5f);
    Step(0.01f);  // the wrapper's next step follows the inner wait's end
    EXPECT_TRUE(done);
}

TEST_F(Routines, ExceptionIsLoggedAndEndsTheRoutineAndItsAwaiter) {
    LogCapture log;
    bool after = false;
    auto child = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("child failed");
    };
    // The coroutine reaches `child` through the closure object, not through a copy in its own
    // frame, so `parent` must stay in scope while the routine runs. The flag is a parameter and is
    // copied into the frame.
    auto parent = [child](bool* flag) -> Routine {
        co_await child();
        *flag = true;
    };
    auto h = host->StartRoutine(parent(&after));
    Step();
    EXPECT_EQ(log.errors, (Strings{"child failed"}));
    // The child's failure ends the parent at its co_await, so the line after the wait never runs.
    EXPECT_FALSE(after);
    EXPECT_TRUE(h.IsDone());
    // Another frame shows that the failure is logged once and not repeated.
    Step();
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(Routines, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
    int ticks = 0;
    auto ticker = [](int* t) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*t;
        }
    };
    auto h = host->StartRoutine(ticker(&ticks));
    host->set_enabled(false);
    Step();
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(h.IsRunning());
    // Deactivating the object stops its routines at once, with no Step needed, whereas disabling
    // the behaviour above let the ticker go on.
    go->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    Step();
    EXPECT_EQ(ticks, 1);
    go->SetActive(true);
    LogCapture log;
    auto h2 = host->StartRoutine(ticker(&ticks));  // disabled behaviour on an active object: allowed
    EXPECT_TRUE(h2.IsRunning());
    Object::DestroyImmediate(go.get());
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(Routines, StartingOnAnInactiveObjectFailsWithAnError) {
    LogCapture log;
    go->SetActive(false);
    auto h = host->StartRoutine(Steps("x", 1));
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(log.errors.size(), 1u);
    // The body was not entered at all: even x0, which comes before the first wait, is missing.
    EXPECT_TRUE(Take().empty());
}

TEST_F(Routines, StopRoutineAndStopAllIncludingFromInsideTheRoutine) {
    int a = 0, b = 0;
    auto ticker = [](int* t) -> Routine {
        for (;;) {
            // Counting comes before the wait, so starting the routine already makes the count 1.
            // That is why a stays at 1 once stopped and b reaches 2 after one frame.
            ++*t;
            co_await NextFrame{};
        }
    };
    auto ha = host->StartRoutine(ticker(&a));
    host->StartRoutine(ticker(&b));
    host->StopRoutine(ha);
    Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    auto selfStop = [](Behaviour* owner, int* t) -> Routine {
        ++*t;
        co_await NextFrame{};
        owner->StopAllRoutines();
        ++*t;  // the routine runs on to its next suspension, then ends
        co_await NextFrame{};
        ++*t;
    };
    int c = 0;
    host->StartRoutine(selfStop(host, &c));
    Step();
    Step();
    EXPECT_EQ(c, 2);
    EXPECT_EQ(host->runningRoutineCount(), 0u);
    // Routine b was started earlier and ticks to 3 in the same frame before selfStop runs.
    // StopAllRoutines then ends it too, so the last Step adds nothing.
    EXPECT_EQ(b, 3);
}

TEST_F(Routines, AnExceptionAfterStoppingItselfIsStillLogged) {
    LogCapture log;
    auto body = [](Behaviour* owner) -> Routine {
        co_await NextFrame{};
        owner->StopAllRoutines();
        // The routine is already stopped when it throws, and the error must still reach the log.
        throw std::runtime_error("late failure");
    };
    host->StartRoutine(body(host));
    Step();
    EXPECT_EQ(log.errors, (Strings{"late failure"}));
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(Routines, CompletedOperationRaisesItsEventOnce) {
    auto op = std::make_shared<AsyncOperation>();
    int raised = 0;
    op->completed += [&](AsyncOperation* o) {
        // Handlers run after the operation is marked done, so they can read its final state.
        EXPECT_TRUE(o->isDone());
        ++raised;
    };
    op->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(op->progress(), 0.5f);
    op->Complete();
    // A second Complete() must not raise the event again.
    op->Complete();
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

namespace {

// Placed as a local in a coroutine, it turns the destruction of the coroutine frame into a count.
// A copy would count as well, so it is built in place. The counted int must outlive the frame.
struct ReleaseCounter {
    int* released;
    ~ReleaseCounter() { ++*released; }
};

// Each kind suspends on a different sort of wait, so that every place where the scheduler keeps
// waiting routines is covered. The 1e9 s waits are far too long to run out during a test.
Routine HoldingWhileWaiting(int* released, int kind) {
    ReleaseCounter counter{released};
    switch (kind) {
        case 0: co_await NextFrame{}; break;
        case 1: co_await WaitForSeconds{1e9f}; break;
        case 2: co_await WaitForSecondsRealtime{1e9f}; break;
        case 3: co_await EndOfFrame{}; break;
        default: co_await FixedStep{}; break;
    }
    co_await NextFrame{};
}

}  // namespace

TEST(RoutineScheduler, StoppedWhileWaitingOrDroppedWithTheSchedulerEveryRoutineLetsGoOfItsFrame) {
    // Declared outside the inner block because the scheduler's destruction at the end of that
    // block still adds to it.
    int released = 0;
    {
        RoutineScheduler scheduler;
        std::shared_ptr<RoutineState> stopped;
        for (int kind = 0; kind < 5; ++kind) {
            auto state = scheduler.Start(nullptr, HoldingWhileWaiting(&released, kind));
            if (kind == 1) stopped = state;
        }
        EXPECT_EQ(scheduler.waitingCount(), 5u);
        scheduler.Stop(stopped);
        // Stopping frees the coroutine frame at once, even though the test still holds the
        // routine's state through `stopped`.
        EXPECT_EQ(released, 1);
        EXPECT_TRUE(stopped->finished);
    }
    // One was released by Stop and the remaining four when the scheduler was destroyed.
    EXPECT_EQ(released, 5);
}
