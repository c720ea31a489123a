/*
 * Renders frames without a display and compares them pixel by pixel with stored PNG files.
 * HeadlessRenderer resets the engine's global state, creates a device and makes it current; Step
 * advances the player and reads the frame buffer back. MatchesGolden takes that image and either
 * compares it with the golden or, in update mode, replaces the golden. The engine state is global,
 * so two renderers must not be alive together.
 */
#include "tests/golden/golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/image_decode.h"
#include "engine/assets/image_encode.h"
#include "engine/core/input.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_device.h"
#include "engine/window/headless_target.h"

namespace golden {
namespace {

// Goldens live in the source tree, while failure pictures go to the build tree, so a failing run
// leaves the sources unchanged.
std::filesystem::path GoldenDir() { return std::filesystem::path(HALL_SOURCE_DIR) / "tests" / "fixtures" / "golden"; }
std::filesystem::path OutDir() { return std::filesystem::path(HALL_BINARY_DIR) / "golden-out"; }

bool Updating() {
    const char* v = std::getenv("HALL_GOLDEN_UPDATE");
    // Unset, empty and "0" mean compare; any other value, even "false", means overwrite the
    // goldens.
    return v && *v && std::string(v) != "0";
}

// The name becomes part of a file path. Without '/' and '.', it can't lead out of the golden or
// output directory.
bool ValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

void ForceSoftwareRendering() {
    // The last argument overwrites values from the caller's environment, so pictures don't depend
    // on the machine's GPU settings. The variables must be in place before a GL context is
    // created.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    // No display: EGL must not wander off to X or Wayland.
    setenv("EGL_PLATFORM", "surfaceless", 1);
    auto cache = std::filesystem::path(HALL_BINARY_DIR) / "mesa-shader-cache";
    std::error_code ec;
    // A failure is ignored on purpose of the error code: the cache only saves shader compile time
    // and no picture depends on it.
    std::filesystem::create_directories(cache, ec);
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
}

HeadlessRenderer::HeadlessRenderer(int width, int height) {
    ForceSoftwareRendering();
    engine::Player::ResetForTests();
    engine::Input::ResetForTests();
    engine::Screen::ResetForTests();
    // The size is set after the reset, which could otherwise undo it, and before Create, which
    // gets no size argument.
    engine::Screen::set_width(width);
    engine::Screen::set_height(height);
    target_ = engine::HeadlessTarget::Create(error_);
    // On failure no device is made current and error_ keeps the reason; tests must check ok()
    // before calling device(), which dereferences target_.
    if (target_) engine::RenderDevice::SetCurrent(&target_->device());
}

HeadlessRenderer::~HeadlessRenderer() {
    // Objects (and their textures) go first, while the device can still free their GPU copies.
    engine::Player::ResetForTests();
    engine::FrameRenderer::SetFrameListener(nullptr);
    // Another device may have been made current meanwhile; only this renderer's own is cleared,
    // before target_ destroys it and leaves the pointer dangling.
    if (target_ && engine::RenderDevice::current() == &target_->device()) engine::RenderDevice::SetCurrent(nullptr);
    target_.reset();
}

bool HeadlessRenderer::ok() const { return target_ != nullptr; }
const std::string& HeadlessRenderer::error() const { return error_; }
engine::RenderDevice& HeadlessRenderer::device() { return target_->device(); }

Image HeadlessRenderer::Step(int frames) {
    engine::FrameRenderer::Ensure();
    // The fixed step makes animation and timers land on the same state in every run, which an
    // exact compare depends on.
    for (int i = 0; i < frames; ++i) engine::Player::Current().Step(1.0f / 60.0f);
    return Read();
}

Image HeadlessRenderer::Read() {
    Image image;
    // Without a target the image stays 0 x 0, which MatchesGolden reports as no picture.
    if (target_) target_->device().ReadPixels(image.pixels, image.width, image.height);
    return image;
}

bool WritePng(const std::string& path, const Image& image) {
    return engine::WritePngFile(path, image.width, image.height, image.pixels);
}

bool ReadPng(const std::string& path, Image& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try {
        // Decoding finishes before out is touched, so a damaged file returns false and leaves the
        // caller's image as it was.
        auto decoded = engine::DecodeImage(bytes);
        out.width = decoded.width;
        out.height = decoded.height;
        out.pixels = std::move(decoded.pixels);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

::testing::AssertionResult MatchesGolden(const Image& actual, std::string_view name) {
    if (!ValidName(name)) return ::testing::AssertionFailure() << "bad golden name \"" << name << "\"";
    // This comes before the update branch so that a failed render can't replace a golden.
    if (actual.width <= 0 || actual.height <= 0) return ::testing::AssertionFailure() << "no picture to compare";
    const auto goldenPath = GoldenDir() / (std::string(name) + ".png");
    if (Updating()) {
        if (!WritePng(goldenPath.string(), actual))
            return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        return ::testing::AssertionSuccess() << "refreshed " << goldenPath;
    }
    Image expected;
    const bool have = ReadPng(goldenPath.string(), expected);
    std::size_t differing = 0;
    // Equal sizes are required before the loops below, which use one index for both pixel arrays.
    const bool sameSize = have && expected.width == actual.width && expected.height == actual.height;
    if (sameSize) {
        for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
            const auto& a = actual.pixels[i];
            const auto& e = expected.pixels[i];
            // There is no tolerance: a difference of 1 in any channel, alpha included, counts as a
            // differing pixel.
            if (a.r != e.r || a.g != e.g || a.b != e.b || a.a != e.a) ++differing;
        }
        if (differing == 0) return ::testing::AssertionSuccess();
    }
    // Mismatch: the actual picture and, when sizes agree, a diff (changes red over a dimmed copy).
    std::error_code ec;
    std::filesystem::create_directories(OutDir(), ec);
    const auto actualPath = OutDir() / (std::string(name) + ".actual.png");
    WritePng(actualPath.string(), actual);
    auto failure = ::testing::AssertionFailure();
    // have is also false for a golden that exists but can't be decoded, so that case gets this
    // message too.
    if (!have) {
        failure << "no golden " << goldenPath << " (refresh with HALL_GOLDEN_UPDATE=1 or `make golden`)";
    } else if (!sameSize) {
        failure << "golden " << name << " is " << expected.width << "x" << expected.height << ", the picture "
                << actual.width << "x" << actual.height;
    } else {
        Image diff = actual;
        for (std::size_t i = 0; i < diff.pixels.size(); ++i) {
            const auto& a = actual.pixels[i];
            const auto& e = expected.pixels[i];
            bool same = a.r == e.r && a.g == e.g && a.b == e.b && a.a == e.a;
            // Unchanged pixels keep a quarter of their brightness, for example 200 becomes 50.
            // Alpha is forced to 255 so that a pixel differing only in alpha still shows as solid
            // red.
            diff.pixels[i] = same ? engine::Color32(a.r / 4, a.g / 4, a.b / 4, 255) : engine::Color32(255, 0, 0, 255);
        }
        const auto diffPath = OutDir() / (std::string(name) + ".diff.png");
        WritePng(diffPath.string(), diff);
        failure << differing << " of " << actual.pixels.size() << " pixels differ from golden " << name << "; see "
                << diffPath;
    }
    return failure << "; actual picture " << actualPath;
}

}  // namespace golden
