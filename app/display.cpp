/*
 * Chooses one render device at start, the window's or else the headless target's, and makes it the
 * engine's current one, which the other methods then ask for. FrameDone takes the snapshot when
 * its frame comes up and presents the window; Finish takes it at the end if that has not happened,
 * and reports the outcome. Without a device frames still pass through, but a requested snapshot
 * fails.
 */
#include "app/display.h"

#include <cstdio>

#include "engine/assets/image_encode.h"
#include "engine/core/debug.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_device.h"
#include "engine/window/headless_target.h"
#include "engine/window/sdl_window.h"

namespace app {

Display::Display(const Options& options) : options_(options) {
    std::string error;
    engine::RenderDevice* device = nullptr;
    if (options.window) {
        engine::WindowOptions w;
        window_ = engine::SdlWindow::Create(w, error);
        if (window_)
            device = &window_->device();
        else
            std::fprintf(stderr, "talmorex-hall: no window (%s); running headless\n", error.c_str());
    }
    // Also reached when a window was asked for and could not be made.
    if (!device) {
        headless_ = engine::HeadlessTarget::Create(error);
        if (headless_)
            device = &headless_->device();
        else
            std::fprintf(stderr, "talmorex-hall: no headless renderer (%s); running without pictures\n", error.c_str());
    }
    engine::RenderDevice::SetCurrent(device);
    if (device) engine::FrameRenderer::Ensure();
}

Display::~Display() {
    // The current device belongs to one of the two targets, so it is cleared before they are
    // destroyed and nothing can reach it through a stale pointer.
    engine::RenderDevice::SetCurrent(nullptr);
    window_.reset();
    headless_.reset();
}

bool Display::drawing() const { return engine::RenderDevice::current() != nullptr; }

bool Display::PumpEvents() { return window_ ? window_->PumpEvents() : true; }

void Display::FrameDone(long frame) {
    // A reset player drops its hooks; drawing comes back with the next frame.
    if (drawing()) engine::FrameRenderer::Ensure();
    if (options_.snapshotFrame && frame == *options_.snapshotFrame && !snapshotTaken_) {
        // Set before the write, so a failed attempt is not repeated by Finish, only reported.
        snapshotTaken_ = true;
        snapshotFailed_ = !WriteSnapshot();
    }
    // Present after the snapshot: the window shows what the snapshot holds.
    if (window_) window_->Present();
}

bool Display::Finish() {
    if (options_.snapshotPath.empty()) return true;
    // Also covers a run that ends early: with snapshotFrame 50 and a quit after frame 20, the
    // picture is taken here.
    if (!snapshotTaken_) {
        snapshotTaken_ = true;
        snapshotFailed_ = !WriteSnapshot();
    }
    return !snapshotFailed_;
}

bool Display::WriteSnapshot() {
    auto* device = engine::RenderDevice::current();
    std::vector<engine::Color32> pixels;
    int w = 0, h = 0;
    if (!device || !device->ReadPixels(pixels, w, h)) {
        std::fprintf(stderr, "talmorex-hall: no frame to write to %s\n", options_.snapshotPath.c_str());
        return false;
    }
    if (!engine::WritePngFile(options_.snapshotPath, w, h, pixels)) {
        std::fprintf(stderr, "talmorex-hall: cannot write the snapshot %s\n", options_.snapshotPath.c_str());
        return false;
    }
    engine::Debug::Log("Snapshot written: " + options_.snapshotPath);
    return true;
}

}  // namespace app
