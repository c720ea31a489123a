// The shooting games' overlays: capture through the main-thread log event, counts and colours,
// filters, frame rates and memory texts.
#include <gtest/gtest.h>

#include <regex>

#include "devtools/dgs_detail_debugger.h"
#include "devtools/dgs_simple_debugger.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/device/profiler.h"

using engine::Debug;
using engine::LogType;
using hall::DGS_DetailDebugger;
using hall::DGS_SimpleDebugger;

namespace {

const engine::Color kWhite = engine::Color::white();
const engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

class DetailDebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the test's thread the main thread before the component exists, so that log events
        // are delivered here and the checks can follow a log call directly.
        engine::MainThread::Adopt();
        go = engine::GameObject::Create("debugger");
        d = go->AddComponent<DGS_DetailDebugger>();
    }
    std::shared_ptr<engine::GameObject> go;
    DGS_DetailDebugger* d = nullptr;
};

}  // namespace

TEST_F(DetailDebuggerTest, PublishesItselfAndCapturesOnlyOnceSubscribed) {
    EXPECT_EQ(DGS_DetailDebugger::Instance.get(), d);
    // Creating the component does not subscribe it, so this line is lost; capture starts with
    // set_allowDebugging(true).
    Debug::Log("before");
    EXPECT_TRUE(d->_logInformations.empty());
    d->set_allowDebugging(true);
    Debug::Write(LogType::Warning, "w", "at X()");
    ASSERT_EQ(d->_logInformations.size(), 1u);
    const auto& e = d->_logInformations[0];
    EXPECT_EQ(e.type, "Warning");
    EXPECT_EQ(e.message, "w");
    EXPECT_EQ(e.stackTrace, "at X()");
    // The time comes from the real clock, so only its shape can be checked.
    EXPECT_TRUE(std::regex_match(e.time, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
}

TEST_F(DetailDebuggerTest, EachTrueAddsASubscriptionAndDestructionRemovesThemAll) {
    d->set_allowDebugging(true);
    d->set_allowDebugging(true);
    // Clears the flag but leaves both subscriptions in place, so the next error is stored and
    // counted twice.
    d->set_allowDebugging(false);  // removes nothing, though drawing stops
    EXPECT_FALSE(d->_allowDebugging);
    Debug::LogError("twice");
    EXPECT_EQ(d->_logInformations.size(), 2u);
    EXPECT_EQ(d->_errorLogCount, 2);
    // Keeps the object readable through the raw pointer after its destruction. The list stays at
    // two entries, which shows that both subscriptions are gone; the entries themselves are not
    // cleared.
    const auto keep = d->shared_from_this();
    engine::Object::DestroyImmediate(go.get());
    Debug::LogError("after");
    EXPECT_EQ(d->_logInformations.size(), 2u);
    EXPECT_EQ(d->subscriptionCount(), 0u);
}

TEST_F(DetailDebuggerTest, KindsCountsAndTheAlertColourUntilClear) {
    d->set_allowDebugging(true);
    struct Step {
        LogType type;
        const char* kind;
        engine::Color colour;
    };
    // The colour only rises, from white through yellow to red: the last Warning leaves it red, and
    // an Assert does not change it.
    const Step steps[] = {{LogType::Assert, "Fatal", kWhite},
                          {LogType::Log, "Info", kWhite},
                          {LogType::Warning, "Warning", kYellow},
                          {LogType::Exception, "Error", kRed},
                          {LogType::Warning, "Warning", kRed}};
    for (const Step& s : steps) {
        Debug::Write(s.type, "m");
        EXPECT_EQ(d->_logInformations.back().type, s.kind);
        EXPECT_EQ(d->_fpsColor, s.colour) << s.kind;
    }
    EXPECT_EQ(d->_fatalLogCount, 1);
    EXPECT_EQ(d->_errorLogCount, 1);
    d->_currentLogIndex = 2;
    d->Clear();
    EXPECT_TRUE(d->_logInformations.empty());
    EXPECT_EQ(d->_infoLogCount + d->_warningLogCount + d->_errorLogCount + d->_fatalLogCount, 0);
    EXPECT_EQ(d->_currentLogIndex, -1);
    EXPECT_EQ(d->_fpsColor, kWhite);
    // A warning turns the colour yellow again only because Clear() put it back to white; after the
    // earlier exception it would have stayed red.
    Debug::LogWarning("again");
    EXPECT_EQ(d->_fpsColor, kYellow);
}

TEST_F(DetailDebuggerTest, ErrorFilterOffFatalOnListsAssertsAndHidesErrors) {
    d->set_allowDebugging(true);
    Debug::Write(LogType::Assert, "a");
    Debug::LogError("e");
    // Fatal entries have a toggle of their own, still on here, so the assert stays listed. The
    // filters decide what is shown and do not touch the counts.
    d->_showErrorLog = false;
    EXPECT_TRUE(d->IsShown(d->_logInformations[0]));
    EXPECT_FALSE(d->IsShown(d->_logInformations[1]));
    EXPECT_EQ(d->_fatalLogCount, 1);
    EXPECT_EQ(d->_errorLogCount, 1);
}

TEST_F(DetailDebuggerTest, TheListIsBoundedAndTheSelectionFollowsItsMessage) {
    d->set_allowDebugging(true);
    for (std::size_t i = 0; i < DGS_DetailDebugger::MAX_LOG_COUNT; ++i) Debug::Log("m" + std::to_string(i));
    d->_currentLogIndex = 10;
    // Drops m0 and shifts the rest down by one, so the selected index must follow to keep pointing
    // at m10. The info count goes on to the maximum plus one, as a drop does not lower it.
    Debug::Log("one more");
    EXPECT_EQ(d->_logInformations.size(), DGS_DetailDebugger::MAX_LOG_COUNT);
    EXPECT_EQ(d->_logInformations.front().message, "m1");
    EXPECT_EQ(d->_logInformations[static_cast<std::size_t>(d->_currentLogIndex)].message, "m10");
    EXPECT_EQ(d->_infoLogCount, static_cast<int>(DGS_DetailDebugger::MAX_LOG_COUNT) + 1);
}

TEST_F(DetailDebuggerTest, FrameRateOverAtLeastOneSecondOfRealTime) {
    double now = 0;
    engine::Time::SetRealtimeClock([&now] { return now; });
    d->_allowDebugging = true;  // the raw field switches counting without subscribing
    EXPECT_EQ(d->subscriptionCount(), 0u);
    // 30 frames of 0.04 s: the period closes at frame 25 with 25 / 1.0 = 25, and the five frames
    // after it are already counted for the next one.
    for (int i = 0; i < 30; ++i) {
        now += 0.04;
        engine::Player::Current().Step(0.04f);
    }
    EXPECT_EQ(d->_fps, 25);  // 25 frames in 1.0 s; the rest counts towards the next period
    EXPECT_EQ(d->_frameNumber, 5);
    // The clock refers to the local variable now, so it must be removed before that goes out of
    // scope.
    engine::Time::SetRealtimeClock(nullptr);
}

TEST(SimpleDebugger, MemoryTextsFromTheProfilerFigures) {
    // The texts divide by powers of 1000, not 1024, and cut the rest: 9,876,543 bytes become 9876k
    // and 9M, and 777 bytes become 0k. AllMemory is the allocated figure, not the reserved one.
    engine::MemoryFigures f;
    f.monoHeapSize = 12'345'678;
    f.monoUsedSize = 9'876'543;
    f.totalAllocated = 5'000'000'000;  // above 4 GB: no wrap-around
    f.totalReserved = 6'000'123'456;
    f.totalUnusedReserved = 1'999'999;
    f.usedHeapSize = 777;
    engine::Profiler::SetFiguresForTests(f);
    auto go = engine::GameObject::Create("simple");
    auto* s = go->AddComponent<DGS_SimpleDebugger>();
    EXPECT_EQ(DGS_SimpleDebugger::Instance.get(), s);
    // The texts are built during a frame update, so one step has to run before they can be read.
    engine::Player::Current().Step(0.1f);
    EXPECT_EQ(s->sUserMemory, "MonoUsed:9M\nAllMemory:5000M\nUnusedReserved:1M\n");
    EXPECT_EQ(
        s->sDetailUserMemory,
        "MonoHeap:12345k\nMonoUsed:9876k\nAllocated:5000000k\nReserved:6000123k\nUnusedReserved:1999k\nUsedHeap:0k");
    EXPECT_EQ(s->MonoUsedMemory, 9u);
    EXPECT_EQ(s->AllMemory, 5000u);
    EXPECT_EQ(s->windowRect, engine::Rect(20, 20, 200, 205));
    EXPECT_EQ(s->MaxMonoUsedM + s->MaxAllMemory + s->MaxFPS, 250);
    // Gives the profiler its real figures back; the test of real memory below depends on them.
    engine::Profiler::SetFiguresForTests(std::nullopt);
}

TEST(SimpleDebugger, FrameRateOverHalfASecondOfScaledTimeAndNoneWhilePaused) {
    auto go = engine::GameObject::Create("simple");
    auto* s = go->AddComponent<DGS_SimpleDebugger>();
    // Steps that are exact in binary, so the period ends exactly on its fourth and eighth frame.
    for (int i = 0; i < 3; ++i) engine::Player::Current().Step(0.125f);
    EXPECT_EQ(s->FPSAAA, "");
    // Completes half a second: 4 frames / 0.5 s = 8.00. Until then the text stays empty.
    engine::Player::Current().Step(0.125f);
    EXPECT_EQ(s->FPSAAA, "FPS: 8.00");
    // At time scale 0 no scaled time passes, so ten steps neither close a period nor add to the
    // sums, and the last text stays.
    engine::Time::set_timeScale(0.0f);
    for (int i = 0; i < 10; ++i) engine::Player::Current().Step(0.125f);
    EXPECT_EQ(s->FPSAAA, "FPS: 8.00");
    EXPECT_EQ(s->frames, 0.0f);
    EXPECT_EQ(s->accum, 0.0f);  // no 0 / 0 while paused
    // The time scale is global, so it must be restored before counting goes on. Eight steps of
    // 0.0625 then fill the next half second: 8 / 0.5 = 16.00.
    engine::Time::set_timeScale(1.0f);
    for (int i = 0; i < 8; ++i) engine::Player::Current().Step(0.0625f);
    EXPECT_EQ(s->FPSAAA, "FPS: 16.00");
}

TEST(SimpleDebugger, RealMemoryFiguresAreConsistent) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not report C heap figures";
#endif
    // Holds 8 MiB for the length of the test, which gives the allocated total a known lower bound.
    // Reading an element at the end keeps the block in use past the measurement.
    std::vector<char> block(8 << 20, 1);  // make sure something is allocated
    const engine::MemoryFigures m = engine::Profiler::Memory();
    EXPECT_GT(m.totalAllocated, 8u << 20);
    EXPECT_LE(m.totalUnusedReserved, m.totalReserved);
    EXPECT_LE(m.monoUsedSize, m.monoHeapSize);
    EXPECT_EQ(block[100], 1);
}
