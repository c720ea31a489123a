/*
 * Opens an SDL window with an OpenGL context and connects it to the engine's input, screen and
 * clipboard. Create builds window, context and device in that order and returns null at the first
 * failure, leaving the cleanup to the destructors. PumpEvents turns SDL's events into Input calls
 * with y running up from the bottom, and Present shows the drawn picture. Both rely on width_ and
 * height_, the drawable size in pixels that UpdateSize keeps in step with the window.
 */
#include "engine/window/sdl_window.h"

#include <SDL.h>

#include <map>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/device/clipboard.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/window_overlay.h"
#include "engine/window/key_map.h"

namespace engine {

struct SdlWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::map<SDL_FingerID, int> fingers;  // SDL finger ids to small touch ids
    // The context goes before the window it was made for, and the video subsystem last. Either
    // pointer may still be null after a failed Create.
    ~Sdl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SdlWindow::SdlWindow() : sdl_(std::make_unique<Sdl>()) {}

SdlWindow::~SdlWindow() {
    // Taken back first, because the callbacks set in Create use SDL's video subsystem, which is
    // shut down below.
    Clipboard::SetBackend(nullptr, nullptr);
    device_.reset();  // its GL objects go while the context is current
    sdl_.reset();
}

RenderDevice& SdlWindow::device() { return *device_; }

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL: no video: ") + SDL_GetError();
        return nullptr;
    }
    // The attributes have to be set before the window is created, since SDL picks the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The picture is drawn into the device's own buffer; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    // A negative coordinate means centred on that axis, so x = -1 with y = 40 centres the window
    // across at height 40.
    int x = options.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.x;
    int y = options.y < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.y;
    w->sdl_->window = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!w->sdl_->window) {
        error = std::string("SDL: cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->sdl_->context = SDL_GL_CreateContext(w->sdl_->window);
    if (!w->sdl_->context) {
        error = std::string("SDL: no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // frames are paced by the host, not by the display
    w->device_ = GlDevice::Create([](const char* name) { return SDL_GL_GetProcAddress(name); }, error);
    if (!w->device_) return nullptr;
    // SDL sends the text input and composition events handled in PumpEvents only while text input
    // is on.
    SDL_StartTextInput();
    Clipboard::SetBackend([](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                          []() -> std::string {
                              // SDL allocates this string for the caller, so it is copied and then
                              // given back with SDL_free. A null result becomes an empty string.
                              char* text = SDL_GetClipboardText();
                              std::string out = text ? text : "";
                              SDL_free(text);
                              return out;
                          });
    float ddpi = 0;
    // Set only when SDL knows a positive value; otherwise Screen keeps the one it has.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->sdl_->window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::set_dpi(ddpi);
    w->UpdateSize();
    return w;
}

// Reads the size in pixels, which can be larger than the window's size in points, and passes it to
// Screen. The refresh rate is read again too, as the window may be on another display, and a rate
// of 0 (unknown to SDL) is skipped.
void SdlWindow::UpdateSize() {
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &pw, &ph);
    width_ = pw;
    height_ = ph;
    Screen::set_width(pw);
    Screen::set_height(ph);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(sdl_->window), &mode) == 0 && mode.refresh_rate > 0)
        Screen::set_refreshRate(mode.refresh_rate);
}

// Handles every waiting event and returns false once a quit or close request was among them; the
// events after it are still handled.
bool SdlWindow::PumpEvents() {
    bool open = true;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    // Window points to drawable pixels (they differ on high-DPI screens), y up from the bottom.
    auto toPixels = [&](float x, float y) {
        // With a window of 800 x 600 points and a drawable of 1600 x 1200 pixels the scale is 2,
        // so the point (100, 50) becomes (200, 1100). A size of 0 falls back to a scale of 1 and
        // avoids the division.
        float sx = ww > 0 ? static_cast<float>(width_) / ww : 1.0f;
        float sy = wh > 0 ? static_cast<float>(height_) / wh : 1.0f;
        return Vector3{x * sx, static_cast<float>(height_) - y * sy, 0};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    UpdateSize();
                    // toPixels reads these by reference, so later mouse events in this same loop
                    // use the new scale.
                    SDL_GetWindowSize(sdl_->window, &ww, &wh);
                }
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
                Input::InjectMousePosition(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Left is 0 and right is 1; the middle button and any extra ones become 2.
                int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                Input::InjectMousePosition(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL: {
                float dy = static_cast<float>(e.wheel.y), dx = static_cast<float>(e.wheel.x);
                // SDL marks a wheel with reversed scrolling this way; turning the signs back gives
                // the same direction on every system.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
                Input::InjectMouseScroll({dx, dy});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto& ids = sdl_->fingers;
                auto it = ids.find(e.tfinger.fingerId);
                if (it == ids.end()) {
                    // Finds the smallest id not in use: with 0 and 2 held down, 0 is taken, 1 is
                    // free and the loop stops there. A motion or release of an unknown finger gets
                    // an id in the same way.
                    int next = 0;
                    for (bool taken = true; taken; ++next) {
                        taken = false;
                        for (auto& [_, id] : ids) taken = taken || id == next;
                        if (!taken) break;
                    }
                    it = ids.emplace(e.tfinger.fingerId, next).first;
                }
                Touch t;
                t.fingerId = it->second;
                // SDL gives finger positions as fractions of the window with y down from the top.
                // At a height of 1200 a y of 0.25 becomes 900, and the movement's y changes sign
                // for the same reason.
                t.position = {e.tfinger.x * static_cast<float>(width_),
                              (1.0f - e.tfinger.y) * static_cast<float>(height_)};
                t.deltaPosition = {e.tfinger.dx * static_cast<float>(width_),
                                   -e.tfinger.dy * static_cast<float>(height_)};
                t.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                          : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                   : TouchPhase::Moved;
                Input::InjectTouch(t);
                // Released after the touch was reported, so the Ended event still carries the
                // finger's id and the next finger may reuse it.
                if (e.type == SDL_FINGERUP) ids.erase(it);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats that the system sends while a key is held are dropped, so one press
                // gives one key-down. Repeated characters still arrive as text input.
                if (e.key.repeat) break;
                if (KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None)
                    Input::InjectKey(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                Input::InjectText(e.text.text);
                Input::InjectComposition({});  // committed: the composition is over
                break;
            // An input method's text being composed (shown at the caret until committed).
            case SDL_TEXTEDITING: Input::InjectComposition(e.edit.text); break;
            default: break;
        }
    }
    return open;
}

void SdlWindow::Present() {
    device_->PresentToWindow(width_, height_);
    // The overlay is drawn after the picture and before the swap, so it lies on top in the same
    // frame. Without one the picture is shown alone.
    if (const UIDrawList* overlay = CurrentWindowOverlay())
        device_->DrawOverWindow(*overlay, width_, height_, Screen::width(), Screen::height());
    SDL_GL_SwapWindow(sdl_->window);
}

}  // namespace engine
