// The window path under a private Xvfb: what the window shows equals the headless picture of the
// same frame, and synthetic mouse input reaches the engine in its coordinates.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/engine/window/virtual_display.h"
#include "tests/golden/golden.h"

using namespace window_test;

namespace {

const std::string kProbe = WINDOW_PROBE_PATH;

bool WaitForFile(const std::string& path, double seconds, pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(path)) return true;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) return std::filesystem::exists(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Waits for a line the probe wrote to its event log.
bool WaitForEvent(const std::string& dir, const std::string& line) {
    for (int i = 0; i < 600; ++i) {  // 30 s: a loaded machine runs the probe slowly
        std::ifstream events(dir + "/window/events");
        std::stringstream text;
        text << events.rdbuf();
        if (text.str().find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

golden::Image ReadRgba(const std::string& path, int w, int h) {
    golden::Image image{w, h, {}};
    std::ifstream in(path, std::ios::binary);
    image.pixels.resize(static_cast<std::size_t>(w) * h);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size() * 4));
    if (!in) image.pixels.clear();
    return image;
}

std::vector<std::string> SoftwareGl() {
    return {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe",
            "MESA_SHADER_CACHE_DIR=" + std::string(HALL_BINARY_DIR) + "/mesa-shader-cache"};
}

TEST(Window, ShowsTheHeadlessPictureAndDeliversInput) {
    // Per process: the suite's whole run goes beside this test.
    const std::string dir = std::string(HALL_BINARY_DIR) + "/window-test-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    // Headless first: the reference picture.
    auto env = SoftwareGl();
    env.push_back("EGL_PLATFORM=surfaceless");
    ASSERT_EQ(WaitFor(Spawn({kProbe, "--out", dir + "/headless"}, env), 120), 0);
    auto headless = ReadRgba(dir + "/headless/frame.rgba", 1280, 720);
    ASSERT_FALSE(headless.pixels.empty());

    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(1280, 720, error)) << error;
    env = SoftwareGl();
    env.push_back(display.env());
    pid_t probe = Spawn({kProbe, "--window", "--out", dir + "/window"}, env);
    ASSERT_GT(probe, 0);
    ASSERT_TRUE(WaitForFile(dir + "/window/ready", 120, probe)) << "the window probe did not draw";
    // The window has no alpha: compare colour. On a loaded machine the first presents may come
    // late, so look again for a while before calling the pictures different.
    golden::Image shot{1280, 720, {}};
    std::size_t differing = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(display.Screenshot(1280, 720, shot.pixels, error)) << error;
        differing = 0;
        for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
            const auto& a = shot.pixels[i];
            const auto& b = headless.pixels[i];
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
        if (differing == 0) break;
    }
    if (differing || std::getenv("WINDOW_TEST_KEEP")) {
        golden::WritePng(dir + "/window.png", shot);
        golden::WritePng(dir + "/headless.png", headless);
    }
    EXPECT_EQ(differing, 0u) << "window and headless pictures differ; see " << dir;

    // A click 200 px right of and 100 px below the window's top-left corner: (200, 620) with y up;
    // then a key, typed text and a resize.
    EXPECT_TRUE(WaitForEvent(dir, "clipboard ok"));
    // The first finger is touch 0, at pixels with y up: (320, 540) on a 1280x720 window.
    EXPECT_TRUE(WaitForEvent(dir, "touch 0 320 540 began"));
    EXPECT_TRUE(display.Xdotool({"mousemove", "200", "100", "click", "1"}));
    EXPECT_TRUE(WaitForEvent(dir, "down 200 620")) << "the click did not reach Input at (200, 620)";
    EXPECT_TRUE(display.Xdotool({"key", "a"}));
    EXPECT_TRUE(WaitForEvent(dir, "key a"));
    EXPECT_TRUE(display.Xdotool({"type", "hi"}));
    EXPECT_TRUE(WaitForEvent(dir, "text h"));
    // The search can miss the window while the window manager-less server is busy: a few tries.
    bool resized = false;
    for (int attempt = 0; attempt < 10 && !resized; ++attempt) {
        resized = display.Xdotool({"search", "--name", "talmorex-hall", "windowsize", "640", "360"});
        if (!resized) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(resized);
    // The next frame is drawn at the new size.
    EXPECT_TRUE(WaitForEvent(dir, "size 640x360 frame 640x360"));
    std::ofstream(dir + "/window/done") << "\n";
    EXPECT_EQ(WaitFor(probe, 30), 0);
    if (!HasFailure() && !std::getenv("WINDOW_TEST_KEEP")) std::filesystem::remove_all(dir);
}

}  // namespace
