#pragma once
// Golden pictures: render a scene headless on the software rasteriser and compare its raw RGBA
// exactly against tests/fixtures/golden/<name>.png. On a mismatch the actual picture and a diff
// (changed pixels red over a dimmed copy) are written to <build>/golden-out/; nothing is written
// on a match.
//
// Refreshing on purpose: run the tests with HALL_GOLDEN_UPDATE=1 (or `make golden`), which writes
// the goldens instead of comparing; then look at the pictures and commit them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class RenderDevice;
class HeadlessTarget;
}  // namespace engine

namespace golden {

// RGBA, bottom row first (as render targets read back).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<engine::Color32> pixels;
    engine::Color32 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// LIBGL_ALWAYS_SOFTWARE=1, GALLIUM_DRIVER=llvmpipe, a writable MESA_SHADER_CACHE_DIR; no display.
// The renderer below calls it; call it yourself before creating any other GL context.
void ForceSoftwareRendering();

// A headless GL device of a fixed size, made current and hooked into the player's rendering
// phase, with Screen set to its size. One per test; the player is reset around it.
class HeadlessRenderer {
public:
    HeadlessRenderer(int width, int height);
    ~HeadlessRenderer();
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    // False when no GL context could be made; error() says why.
    bool ok() const;
    const std::string& error() const;
    engine::RenderDevice& device();

    // Steps the player `frames` frames of a fixed 1/60 s and returns the last frame. The first
    // frames compile shaders and fill atlases, so ask for at least two.
    Image Step(int frames = 2);
    // The frame buffer as the last frame left it.
    Image Read();

private:
    std::unique_ptr<engine::HeadlessTarget> target_;
    std::string error_;
};

// Exact compare with the golden of that name (letters, digits, '_' and '-').
::testing::AssertionResult MatchesGolden(const Image& actual, std::string_view name);

// PNG in and out (rows bottom first in memory, top first in the file).
bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image& out);

}  // namespace golden
