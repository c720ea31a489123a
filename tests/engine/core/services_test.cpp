/*
 * Checks the engine's static services: application settings and events, screen, input and random
 * numbers. Their state belongs to no object, so tests set it and read it back through static
 * functions. Application changes act within the call, while injected input is only taken over when
 * a frame starts, so the input tests call Step() between injecting and reading.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "test_support.h"

using namespace engine;
using namespace enginetest;
using Strings = std::vector<std::string>;

TEST(Application, PlatformSettingDefaultsToAndroidAndParsesNames) {
    // Reads the default, so it has to come before the set_platform call below.
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_EQ(Application::ParsePlatform("ios"), RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Application::ParsePlatform("linux"), RuntimePlatform::LinuxPlayer);
    // An unknown name gives an empty optional and does not fall back to a default platform.
    EXPECT_FALSE(Application::ParsePlatform("windows").has_value());
    Application::set_platform(RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isMobilePlatform());
    EXPECT_EQ(Application::PlatformName(Application::platform()), "linux");
}

TEST(Application, PauseAndFocusChangesReachBehavioursOncePerChange) {
    auto go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    Take();
    Application::SetPaused(true);
    // Repeating the current value raises nothing, so four calls give three events. Pause and focus
    // are separate states: Resume arrives while the application is still out of focus.
    Application::SetPaused(true);
    Application::SetFocused(false);
    Application::SetPaused(false);
    EXPECT_EQ(Take(), (Strings{"r.Pause", "r.Blur", "r.Resume"}));
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());
}

TEST(Application, SettingsAndQuitRequest) {
    Application::set_persistentDataPath("/tmp/x");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/x");
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::set_targetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_FALSE(Application::quitRequested());
    // Quit only records the request and the exit code; execution goes on and both can be read
    // afterwards.
    Application::Quit(3);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), 3);
    Screen::SetResolution(720, 1280, false);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_FALSE(Screen::fullScreen());
    Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
}

TEST(Input, TouchesMouseAndAcceleration) {
    Input::InjectTouch({1, {10, 20}, {}, 0, 1, TouchPhase::Began});
    Input::InjectTouch({2, {30, 40}, {}, 0, 1, TouchPhase::Began});
    Input::InjectMouseButton(0, true);
    Input::InjectMousePosition({5, 6, 0});
    Input::InjectAcceleration({0, -1, 0});
    EXPECT_EQ(Input::touchCount(), 0);  // applied at the next frame start
    Player::Current().Step(0.01f);
    EXPECT_EQ(Input::touchCount(), 2);
    // The argument is a zero-based position in this frame's touches, not a finger id: position 1
    // holds finger 2.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{5, 6, 0}));
    EXPECT_EQ(Input::acceleration(), (Vector3{0, -1, 0}));
    Player::Current().Step(0.01f);
    // Touches last for the frame they were injected for and need injecting again, whereas a mouse
    // button stays held until a release. Its Down flag is true for the first frame only.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::set_multiTouchEnabled(false);
    Input::InjectTouch({1, {}, {}, 0, 1, TouchPhase::Moved});
    Input::InjectTouch({2, {}, {}, 0, 1, TouchPhase::Moved});
    Player::Current().Step(0.01f);
    // With multi-touch off, one of the two injected touches is kept.
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(Input, PressAndReleaseInOneFrameGivesDownAndUp) {
    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectKey(KeyCode::Escape, false);
    Player::Current().Step(0.01f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    // Both edges are reported for the frame, while the held state follows the last event, the
    // release.
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(Random, SeededSequencesRepeatAndRangesHold) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound, so the possible values are -3 to 2. These
        // are the six counted at the end, and 2000 draws are ample to meet each one.
        int v = Random::Range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
        float u = Random::value();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        // With swapped bounds the first argument is still included and the second left out, which
        // gives 3, 4 or 5.
        int swapped = Random::Range(5, 2);
        EXPECT_GT(swapped, 2);
        EXPECT_LE(swapped, 5);
    }
    EXPECT_EQ(seen.size(), 6u);
    // Equal bounds return that value, although the upper bound is otherwise left out.
    EXPECT_EQ(Random::Range(4, 4), 4);
}
