#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host_fixture.h"

using HallFramework::Main;
using HallFramework::RoutineCommand;

namespace {

class MainHostTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // A loaded machine (or the sanitizers) can spend the frame's drain budget on a few
        // entries; only the budget test is about it.
        Main::DrainBudgetMs = 60000;
    }
};

TEST_F(MainHostTest, CreationPublishesInstAndStartRunsBridgeThenLoader) {
    std::vector<std::string> calls;
    services.platform.clientInit = [&] { calls.push_back("Client.Init"); };
    services.loader.gameManagerStart = [&] { calls.push_back("GameManager.Start"); };
    InstallServices();
    Main* main = MakeMain();
    EXPECT_EQ(Main::Inst.get(), main);
    EXPECT_TRUE(hostObject->isDontDestroyOnLoad());
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Client.Init", "GameManager.Start"}));
    Frames(3);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(HallFramework::Util::HasFile(HallFramework::Util::logPath()));
}

TEST_F(MainHostTest, ActionsFromOtherThreadsRunOnTheMainThreadInQueueOrder) {
    MakeMain();
    Frames(1);
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    services.loader.dealMessage = [&] { order.push_back(0); };
    InstallServices();
    std::thread worker([&] {
        for (int i = 1; i <= 50; ++i)
            Main::PendingAction([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());  // nothing runs before the next frame
    Frames(1);
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);  // message centre first
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    Frames(1);
    EXPECT_EQ(order.size(), 52u);  // drained entries do not come back
}

TEST_F(MainHostTest, DrainRunsRoutinesBeforeActionsAndSameDrainAdditions) {
    MakeMain();
    Frames(1);
    std::vector<std::string> seen;
    Main::PendingAction([&] {
        seen.push_back("a1");
        Main::PendingAction([&] { seen.push_back("queued by a1"); });
    });
    Main::PendingAction(nullptr);  // an empty entry is skipped
    Main::PendingAction([&] { throw std::runtime_error("faulty action"); });
    Main::PendingAction([&] { seen.push_back("a2"); });
    Main::DelayRun(0, [&] { seen.push_back("routine"); });
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a2", "queued by a1"}));
    Frames(1);
    // The zero-second routine started before the actions and ends at its first resumption; the
    // failing action was logged once and nothing ran twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a2", "queued by a1", "routine"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "faulty action"), 1);
}

TEST_F(MainHostTest, AnActionMayWaitOnAWorkerThatQueuesWork) {
    MakeMain();
    Frames(1);
    std::vector<std::string> seen;
    bool workerQueued = false;
    std::thread worker;
    Main::PendingAction([&] {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        worker = std::thread([&] {
            Main::PendingAction([&] { seen.push_back("queued by the worker"); });
            std::lock_guard lock(m);
            done = true;
            cv.notify_one();
        });
        std::unique_lock lock(m);
        // Bounded: with the lock held through the drain the worker could not queue at all.
        workerQueued = cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
        seen.push_back("waited");
    });
    Frames(1);
    worker.join();
    EXPECT_TRUE(workerQueued);
    // Work queued during the drain runs in the same drain.
    EXPECT_EQ(seen, (std::vector<std::string>{"waited", "queued by the worker"}));
}

TEST_F(MainHostTest, DrainKeepsToItsBudgetAndRunsTheRestInOrderNextFrames) {
    MakeMain();
    Frames(1);
    Main::DrainBudgetMs = 0;  // one entry per frame
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        Main::PendingAction([&, i] {
            order.push_back(i);
            if (i == 0) Main::PendingAction([&] { order.push_back(10); });
        });
    Main::PendingAction([&] { order.push_back(3); });
    std::vector<std::size_t> perFrame;
    for (int f = 0; f < 6; ++f) {
        Frames(1);
        perFrame.push_back(order.size());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 10}));
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{1, 2, 3, 4, 5, 5}));
}

TEST_F(MainHostTest, DelayRunWaitsScaledSecondsFromTheDrainingFrame) {
    struct Case {
        float timeScale;
        int framesBefore;  // 0.25 s frames before the action may run
    };
    for (Case c : {Case{1.0f, 8}, Case{0.5f, 16}}) {
        SetUp();
        MakeMain();
        Frames(1, 0.25f);
        engine::Time::set_timeScale(c.timeScale);
        bool ran = false;
        Main::DelayRun(2.0f, [&] { ran = true; });
        Frames(1, 0.25f);  // drains and starts the wait
        Frames(c.framesBefore - 1, 0.25f);
        EXPECT_FALSE(ran) << c.timeScale;
        Frames(1, 0.25f);
        EXPECT_TRUE(ran) << c.timeScale;
        engine::Time::set_timeScale(1.0f);
        TearDown();
    }
}

TEST_F(MainHostTest, RoutineCommandWithoutOnCompleteEndsQuietly) {
    MakeMain();
    Frames(1);
    int steps = 0;
    auto body = [&]() -> engine::Routine {
        ++steps;
        co_await engine::NextFrame{};
        ++steps;
    };
    {
        std::lock_guard lock(Main::SyncRoot);
        Main::PendingRoutineInfos.push_back(RoutineCommand{body(), {}});
    }
    Main::PendingAction([] {});  // marks the queues as non-empty
    Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                             [](const std::string& l) { return l.find("exception") != std::string::npos; }));
}

TEST_F(MainHostTest, BackKeyRaisesOnlyOnceScriptsRun) {
    bool started = false;
    int raised = 0;
    services.scripts.scriptsStarted = [&] { return started; };
    services.scripts.raiseMenuBack = [&] { ++raised; };
    InstallServices();
    MakeMain();
    Frames(1);
    auto release = [&] {
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        Frames(1);
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        Frames(1);
    };
    release();  // before the scripts started
    EXPECT_EQ(raised, 0);
    started = true;
    release();
    EXPECT_EQ(raised, 1);
}

TEST_F(MainHostTest, PauseAndResumeRaiseTheHubs) {
    std::vector<std::string> calls;
    services.scripts.raisePause = [&] { calls.push_back("pause"); };
    services.scripts.raiseResume = [&] { calls.push_back("resume"); };
    InstallServices();
    MakeMain();
    Frames(1);
    engine::Player::Current().SendApplicationPause(true);
    engine::Player::Current().SendApplicationPause(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(MainHostTest, IncompleteServicesAreRefusedAtInstallationNamingWhatIsMissing) {
    HallFramework::UninstallHostServicesForTests();
    EXPECT_THROW(HallFramework::Services(), std::logic_error);
    HallFramework::HostServices partial = InertHostServices();
    partial.platform.clientInit = nullptr;
    partial.scripts.raiseMenuBack = nullptr;
    try {
        HallFramework::InstallHostServices(partial);
        FAIL() << "incomplete services were installed";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("platform.clientInit, scripts.raiseMenuBack"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(HallFramework::Services(), std::logic_error);  // nothing was installed
    // Main reaches the services in its first frame, so a run without them fails there, loudly.
    MakeMain();
    Frames(1);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("the host services are not installed") != std::string::npos;
    }));
}

TEST_F(MainHostTest, AddComponentGoesOnMainsObject) {
    struct Looper : engine::Behaviour {};
    EXPECT_THROW(Main::AddComponent<Looper>(), std::logic_error);
    MakeMain();
    Looper* looper = Main::AddComponent<Looper>();
    EXPECT_EQ(looper->gameObject(), hostObject.get());
}

}  // namespace
