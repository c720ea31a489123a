// The sample hall in a window under a private Xvfb: the window shows what the headless run draws
// for the same frame, and a real (synthetic X) click on the lobby's Fish button opens the Fish
// panel.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/engine/window/virtual_display.h"
#include "tests/golden/golden.h"

namespace fs = std::filesystem;
using namespace window_test;

namespace {

constexpr int kSnapshotFrame = 45;

class HallWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(HALL_BINARY_DIR) / ("hall-window-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (hall_ > 0) Stop(hall_);
        // Pictures stay for a look after a failure, or when HALL_WINDOW_TEST_KEEP is set.
        if (!::testing::Test::HasFailure() && !std::getenv("HALL_WINDOW_TEST_KEEP")) fs::remove_all(dir_);
    }
    std::vector<std::string> Env() const {
        return {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe",
                "MESA_SHADER_CACHE_DIR=" + std::string(HALL_BINARY_DIR) + "/mesa-shader-cache"};
    }
    std::vector<std::string> Args(const std::string& data) const {
        return {HALL_EXECUTABLE, "--data",           (dir_ / data).string(),        "--fixed-step",
                "0.0333333",     "--snapshot-frame", std::to_string(kSnapshotFrame)};
    }
    static bool WaitForFile(const fs::path& path, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(path)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    fs::path dir_;
    pid_t hall_ = -1;
};

std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HallWindow, ShowsTheHeadlessSnapshotAndOpensFishOnAClick) {
    // The headless picture of the frame.
    auto args = Args("headless");
    args.insert(args.end(), {"--snapshot", (dir_ / "headless.png").string()});
    auto env = Env();
    env.push_back("EGL_PLATFORM=surfaceless");
    ASSERT_EQ(WaitFor(Spawn(args, env), 120), 0);
    golden::Image headless;
    ASSERT_TRUE(golden::ReadPng((dir_ / "headless.png").string(), headless));

    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(1280, 720, error)) << error;
    args = Args("window");
    args.insert(args.end(), {"--window", "--frames", "100000", "--snapshot", (dir_ / "window.png").string()});
    env = Env();
    env.push_back(display.env());
    hall_ = Spawn(args, env);
    ASSERT_GT(hall_, 0);
    ASSERT_TRUE(WaitForFile(dir_ / "window.png", 120)) << "the windowed hall wrote no snapshot";
    // Hold the hall still while the screen is read: the window keeps the last frame it showed.
    kill(hall_, SIGSTOP);
    golden::Image shot{1280, 720, {}};
    const bool took = display.Screenshot(1280, 720, shot.pixels, error);
    kill(hall_, SIGCONT);
    ASSERT_TRUE(took) << error;

    // The window's own frame buffer at that frame is the headless one, exactly ...
    golden::Image window;
    ASSERT_TRUE(golden::ReadPng((dir_ / "window.png").string(), window));
    ASSERT_EQ(window.width, headless.width);
    ASSERT_EQ(window.height, headless.height);
    EXPECT_TRUE(window.pixels == headless.pixels) << "windowed and headless frame buffers differ; see " << dir_;
    // ... and the screen shows it (colour only: the window has no alpha).
    ASSERT_EQ(headless.width, 1280);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
        const auto& a = shot.pixels[i];
        const auto& b = headless.pixels[i];
        if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
    if (differing) golden::WritePng((dir_ / "screen.png").string(), shot);
    EXPECT_EQ(differing, 0u) << "the screen differs from the headless snapshot; see " << dir_;

    // The Fish button sits in the middle of the lobby, 420 px from the window's top.
    ASSERT_TRUE(display.Xdotool({"mousemove", "640", "420", "click", "1"}));
    const fs::path log = dir_ / "window" / "outLog.txt";
    bool opened = false;
    for (int i = 0; i < 1200 && !opened; ++i) {  // 60 s: a loaded machine boots slowly
        opened = Get(log).find("Sample game Fish: started, panel built") != std::string::npos;
        if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(opened) << "the click did not open the Fish panel:\n" << Get(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few frames with the panel up
    golden::Image after{1280, 720, {}};
    kill(hall_, SIGSTOP);
    ASSERT_TRUE(display.Screenshot(1280, 720, after.pixels, error)) << error;
    kill(hall_, SIGCONT);
    differing = 0;
    for (std::size_t i = 0; i < after.pixels.size(); ++i)
        if (after.pixels[i].r != shot.pixels[i].r || after.pixels[i].g != shot.pixels[i].g ||
            after.pixels[i].b != shot.pixels[i].b)
            ++differing;
    // The panel covers a good part of the lobby.
    EXPECT_GT(differing, after.pixels.size() / 20) << "the screen hardly changed after the click";
    if (::testing::Test::HasFailure() || std::getenv("HALL_WINDOW_TEST_KEEP")) {
        golden::WritePng((dir_ / "lobby.png").string(), shot);
        golden::WritePng((dir_ / "fish.png").string(), after);
    }
}

// The developer console over the hall: drawn on the screen, never in the frame a snapshot keeps.
// The picture of the expanded console with a search applied is kept as a test artefact
// (build/test-artifacts/console_over_hall.png) for a person to look at.
TEST_F(HallWindow, TheConsoleIsOnTheScreenAndNeverInSnapshots) {
    auto args = Args("headless");
    args.insert(args.end(), {"--dev-console", "--snapshot", (dir_ / "headless.png").string()});
    auto env = Env();
    env.push_back("EGL_PLATFORM=surfaceless");
    ASSERT_EQ(WaitFor(Spawn(args, env), 120), 0);
    golden::Image headless;
    ASSERT_TRUE(golden::ReadPng((dir_ / "headless.png").string(), headless));

    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(1280, 720, error)) << error;
    args = Args("window");
    args.insert(args.end(),
                {"--window", "--dev-console", "--frames", "100000", "--snapshot", (dir_ / "window.png").string()});
    env = Env();
    env.push_back(display.env());
    hall_ = Spawn(args, env);
    ASSERT_GT(hall_, 0);
    ASSERT_TRUE(WaitForFile(dir_ / "window.png", 120)) << "the windowed hall wrote no snapshot";
    golden::Image window;
    ASSERT_TRUE(golden::ReadPng((dir_ / "window.png").string(), window));
    EXPECT_TRUE(window.pixels == headless.pixels) << "the console reached the snapshot; see " << dir_;

    auto shoot = [&](golden::Image& out) {
        out = {1280, 720, {}};
        kill(hall_, SIGSTOP);
        const bool took = display.Screenshot(1280, 720, out.pixels, error);
        kill(hall_, SIGCONT);
        return took;
    };
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
    // Collapsed: the frame-rate button at the top-left corner; a press opens the half-screen window.
    ASSERT_TRUE(display.Xdotool({"mousemove", "50", "40", "click", "1"}));
    settle();
    // The search field opens the editor; typed text and Return apply the search.
    ASSERT_TRUE(display.Xdotool({"mousemove", "285", "105", "click", "1"}));
    settle();
    ASSERT_TRUE(display.Xdotool({"type", "--delay", "50", "Sample"}));
    ASSERT_TRUE(display.Xdotool({"key", "Return"}));
    settle();
    golden::Image shot;
    ASSERT_TRUE(shoot(shot)) << error;
    const fs::path artefacts = fs::path(HALL_BINARY_DIR) / "test-artifacts";
    fs::create_directories(artefacts);
    golden::WritePng((artefacts / "console_over_hall.png").string(), shot);

    // The console covers the top-left quarter of the screen; the rest is the hall as drawn.
    const std::size_t w = 1280, h = 720;
    std::size_t inConsole = 0, outside = 0;
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            // Rows are bottom first: screen row y (from the top) is image row h - 1 - y.
            const std::size_t i = (h - 1 - y) * w + x;
            const auto& a = shot.pixels[i];
            const auto& b = headless.pixels[i];
            const bool differs = a.r != b.r || a.g != b.g || a.b != b.b;
            if (x < 640 && y < 360) {
                inConsole += differs;
            } else if (x >= 700 && y >= 420) {
                outside += differs;
            }
        }
    }
    EXPECT_GT(inConsole, 640u * 360u / 2) << "the console is not on the screen; see " << artefacts;
    EXPECT_EQ(outside, 0u) << "the console drew outside its window; see " << artefacts;
    const std::string log = Get(dir_ / "window" / "outLog.txt");
    EXPECT_EQ(log.find("[Exception]"), std::string::npos) << log;
}

}  // namespace
