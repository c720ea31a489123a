// The main-thread job pump and the session logger that writes through it.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "net/engine_logger.h"
#include "net/launcher.h"
#include "net/network_loop.h"
#include "net/session/log.h"
#include "net/session/loop.h"
#include "net/ui_loop.h"

namespace {

using namespace std::chrono_literals;
using IO::UiLoop;

// Gives each test a fresh player with one pump component and collects what reaches the engine log.
// Jobs run only when a test steps the player through Frame, so a test decides exactly how many
// frames pass between queueing and checking.
class Pump : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        UiLoop::ResetForTests();
        logId =
            engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                logs.push_back({m, t});
            });
        object = engine::GameObject::Create("UiLoop");
        pump = object->AddComponent<UiLoop>();
    }
    void TearDown() override {
        IO::TALMOREX_Launcher::ResetForTests();
        IO::NetworkLoop::ResetForTests();
        // The handler captures this fixture, so it has to go before the fixture does.
        engine::Debug::RemoveHandler(logId);
        object.reset();
        engine::Player::ResetForTests();
        UiLoop::ResetForTests();
    }
    // One frame of 0.1 s: the default 0.2 s interval dispatches every second frame.
    void Frame() { engine::Player::Current().Step(0.1f); }
    int Logged(const std::string& text, engine::LogType type) {
        int n = 0;
        // The comparisons bind tighter than &&, so each entry adds 1 only if both its text and its
        // type match.
        for (auto& [m, t] : logs) n += m.find(text) != std::string::npos && t == type;
        return n;
    }

    std::shared_ptr<engine::GameObject> object;
    // Points into object without owning it; a test that destroys the component must not use it
    // afterwards.
    UiLoop* pump = nullptr;
    std::vector<std::pair<std::string, engine::LogType>> logs;
    std::uint64_t logId = 0;
};

TEST_F(Pump, RunsJobsEveryIntervalInAppendOrderOnTheMainThread) {
    EXPECT_EQ(UiLoop::Ins.get(), pump);
    std::vector<std::string> ran;
    std::atomic<bool> offMain{false};
    std::thread a([&] {
        UiLoop::PerformOnIns([&] {
            ran.push_back("a");
            offMain = offMain || !engine::MainThread::IsCurrent();
        });
    });
    // Joining the first thread before starting the second fixes the append order, which the check
    // on "a" before "b" relies on.
    a.join();
    std::thread b([&] { UiLoop::PerformOnIns([&] { ran.push_back("b"); }); });
    b.join();
    pump->Perform([&] {
        ran.push_back("c");
        pump->Perform([&] { ran.push_back("appended"); });  // same step, after what was queued
    });
    pump->Perform([&] { ran.push_back("d"); });
    Frame();  // first run: Active, the schedule starts
    EXPECT_TRUE(UiLoop::Active);
    EXPECT_TRUE(ran.empty());
    Frame();
    Frame();  // 0.2 s after the first run
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d", "appended"}));
    EXPECT_FALSE(offMain);
}

TEST_F(Pump, AFailingJobEndsTheStepAndTheRestRunAtTheNextOne) {
    std::vector<int> ran;
    pump->Perform([&] { ran.push_back(1); });
    pump->Perform([] { throw std::runtime_error("job failed"); });
    // An empty job must not keep the job behind it from running by the fifth frame.
    pump->Perform(nullptr);
    pump->Perform([&] { ran.push_back(2); });
    Frame();
    Frame();
    Frame();
    // The first run is frame 1 and the step comes at frame 3, where the exception ends it before
    // job 2 is reached.
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(Logged("job failed", engine::LogType::Exception), 1);
    Frame();
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(Pump, RunsOnUnscaledTimeSoAPausedGameKeepsItsNetwork) {
    // With a scale of 0 scaled time stands still, so a schedule based on it would never reach its
    // next interval.
    engine::Time::set_timeScale(0);
    int ran = 0;
    pump->Perform([&] { ++ran; });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ran, 1);
    engine::Time::set_timeScale(1);
}

TEST_F(Pump, KeepsToItsBudgetAndRunsTheRestInOrderNextFrame) {
    // One job still runs with a budget of 0, so a slow job cannot stall the queue for good.
    UiLoop::DispatchBudgetMs = 0;  // one job per step
    std::vector<int> ran;
    for (int i = 0; i < 4; ++i) pump->Perform([&, i] { ran.push_back(i); });
    Frame();  // first run
    std::vector<std::size_t> perFrame;
    for (int i = 0; i < 6; ++i) {
        // The first of these frames is only 0.1 s after the first run and dispatches nothing. The
        // second completes the 0.2 s interval and runs job 0, and the next three take one leftover
        // each.
        Frame();
        perFrame.push_back(ran.size());
    }
    // Leftovers do not wait for the next interval: one job each frame until the queue is empty.
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{0, 1, 2, 3, 4, 4}));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Pump, AStopSignalEndsTheStepEarly) {
    std::vector<int> ran;
    pump->Perform([&] {
        ran.push_back(1);
        engine::Application::SignalStop();
    });
    pump->Perform([&] { ran.push_back(2); });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ran, std::vector<int>{1});
    // The job behind the signal is kept in the queue, not discarded.
    EXPECT_EQ(pump->PendingJobs(), 1u);
    // The signal belongs to the application and not to this pump, so it is cleared for the tests
    // that follow.
    engine::Application::ResetForTests();
}

TEST_F(Pump, AfterDestroyNothingIsQueuedAnyMore) {
    engine::Object::DestroyImmediate(pump);
    EXPECT_FALSE(UiLoop::Active);
    EXPECT_FALSE(UiLoop::HasIns());
    // The caller gets an exception instead of a job that is silently lost.
    EXPECT_THROW(UiLoop::PerformOnIns([] {}), std::runtime_error);
}

TEST_F(Pump, LoopEntriesReachTheEngineLogOnTheMainThreadWithTheirLevel) {
    IO::TALMOREX_Launcher::Init();  // the loop thread installs the engine logger
    std::atomic<bool> done{false};
    quarn::Loop::Ins().Perform([&] {
        auto log = quarn::Logger::Ins();
        log->Debug("debug line");
        log->Info("info {0}/{1}", {"a", "b"});
        log->Warn("warn {0}", {"w"});
        log->Error("error line");
        log->Fatal("fatal {0}", {"f"});
        log->Exception("not written", std::runtime_error("the exception"));
        // Set last, so once the main thread sees it all six entries have been logged and the
        // captured local is no longer needed by the job.
        done = true;
    });
    while (!done) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(Logged("debug line", engine::LogType::Log), 0);  // not before the pump runs
    // Three frames reach the first dispatch, and the fourth leaves room to spare.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(Logged("debug line", engine::LogType::Log), 1);
    EXPECT_EQ(Logged("info a/b", engine::LogType::Log), 1);
    EXPECT_EQ(Logged("warn w", engine::LogType::Warning), 1);
    EXPECT_EQ(Logged("error line", engine::LogType::Error), 1);
    // The engine log receives Fatal entries as type Error, the same as Error entries.
    EXPECT_EQ(Logged("fatal f", engine::LogType::Error), 1);
    EXPECT_EQ(Logged("the exception", engine::LogType::Exception), 1);
    // For Exception the error's own text is logged as an exception, and the accompanying message
    // does not appear under that type.
    EXPECT_EQ(Logged("not written", engine::LogType::Exception), 0);
}

TEST_F(Pump, WithoutAPumpTheLoggerWritesDirectly) {
    engine::Object::DestroyImmediate(pump);
    IO::TALMOREX_EngineLogger logger;
    // No Frame follows, so the entry must be written during the call itself.
    logger.Warn("no pump {0}", {"here"});
    EXPECT_EQ(Logged("no pump here", engine::LogType::Warning), 1);
}

}  // namespace

#include "net/multi_key_dictionary.h"

namespace {

TEST(MultiKeyDictionary, IndexMakesInnerMapsAndContainsKeyNever) {
    IO::MultiKeyDictionary<std::string, int, std::string> map;
    EXPECT_FALSE(map.ContainsKey("a", 1));
    EXPECT_EQ(map.Count(), 0u);
    map["a"][1] = "one";
    EXPECT_TRUE(map.ContainsKey("a", 1));
    EXPECT_FALSE(map.ContainsKey("a", 2));
    // Indexing a new outer key creates its empty inner map, which raises Count to 2. Count covers
    // outer keys, and the failed ContainsKey lookups above added none.
    EXPECT_TRUE(map["b"].empty());
    EXPECT_EQ(map.Count(), 2u);
}

}  // namespace
