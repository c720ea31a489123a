// Draws the lit test scene at 1280x720 headless or in a window at the screen's origin and writes
// the frame's RGBA to OUT/frame.rgba, then OUT/ready. In a window it keeps running, recording
// what reaches the engine (left-button presses in engine coordinates, the A key, typed text and
// screen size changes) to OUT/events, until OUT/done appears. It also checks the desktop
// clipboard round trip and a touch pushed into SDL's queue (xdotool has no touch screen).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <SDL.h>

#include "engine/core/input.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/device/clipboard.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_device.h"
#include "engine/window/headless_target.h"
#include "engine/window/sdl_window.h"
#include "tests/engine/render/lit_scene.h"

using namespace engine;

int main(int argc, char** argv) {
    std::string out;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window"))
            window = true;
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: window_probe --out DIR [--window]\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    Screen::set_width(1280);
    Screen::set_height(720);
    std::string error;
    std::unique_ptr<SdlWindow> sdl;
    std::unique_ptr<HeadlessTarget> headless;
    if (window) {
        WindowOptions options;
        options.x = 0;
        options.y = 0;
        sdl = SdlWindow::Create(options, error);
        if (sdl) RenderDevice::SetCurrent(&sdl->device());
    } else {
        headless = HeadlessTarget::Create(error);
        if (headless) RenderDevice::SetCurrent(&headless->device());
    }
    if (!RenderDevice::current()) {
        std::fprintf(stderr, "window_probe: %s\n", error.c_str());
        return 1;
    }
    auto scene = render_test::BuildLitScene(1280, 720);
    FrameRenderer::Ensure();
    auto frame = [&] {
        if (sdl) sdl->PumpEvents();
        Player::Current().Step(1.0f / 30.0f);
        if (sdl) sdl->Present();
    };
    for (int i = 0; i < 3; ++i) frame();
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    RenderDevice::current()->ReadPixels(pixels, w, h);
    {
        std::ofstream f(out + "/frame.rgba", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
    }
    std::ofstream(out + "/ready") << w << "x" << h << "\n";
    if (!sdl) return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::ofstream events(out + "/events");
    Clipboard::SetText("from the hall");
    if (Clipboard::GetText() == "from the hall") events << "clipboard ok" << std::endl;
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 77;
    touch.tfinger.x = 0.25f;
    touch.tfinger.y = 0.25f;  // SDL's y runs down: a quarter from the top
    SDL_PushEvent(&touch);
    bool touchSeen = false;
    int width = Screen::width(), height = Screen::height();
    while (std::chrono::steady_clock::now() < deadline && !std::filesystem::exists(out + "/done")) {
        frame();
        if (Input::GetMouseButtonDown(0)) {
            Vector3 p = Input::mousePosition();
            events << "down " << p.x << " " << p.y << std::endl;
        }
        if (Input::GetKeyDown(KeyCode::A)) events << "key a" << std::endl;
        if (!touchSeen && Input::touchCount() > 0) {
            Touch t = Input::GetTouch(0);
            events << "touch " << t.fingerId << " " << t.position.x << " " << t.position.y << " "
                   << (t.phase == TouchPhase::Began ? "began" : "other") << std::endl;
            touchSeen = true;
        }
        if (!Input::inputString().empty()) events << "text " << Input::inputString() << std::endl;
        if (Screen::width() != width || Screen::height() != height) {
            width = Screen::width();
            height = Screen::height();
            int fw = RenderDevice::current()->frameWidth(), fh = RenderDevice::current()->frameHeight();
            events << "size " << width << "x" << height << " frame " << fw << "x" << fh << std::endl;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    RenderDevice::SetCurrent(nullptr);
    return 0;
}
