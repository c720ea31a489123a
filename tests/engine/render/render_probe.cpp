// Draws the lit test scene headless and writes its raw RGBA (bottom row first) to argv[1]; the
// determinism test runs it in separate processes with different rasteriser thread counts.
#include <cstdio>
#include <fstream>

#include "tests/engine/render/lit_scene.h"
#include "tests/golden/golden.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_probe OUT.rgba\n");
        return 2;
    }
    golden::HeadlessRenderer renderer(320, 240);
    if (!renderer.ok()) {
        std::fprintf(stderr, "render_probe: %s\n", renderer.error().c_str());
        return 1;
    }
    auto scene = render_test::BuildLitScene(320, 240);
    auto image = renderer.Step(2);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.pixels.data()),
              static_cast<std::streamsize>(image.pixels.size() * sizeof(image.pixels[0])));
    return out ? 0 : 1;
}
