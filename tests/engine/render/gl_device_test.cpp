// Drawing through the GL device on the software rasteriser: whole pictures against goldens, and
// the device's handling of bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <unistd.h>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_source.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/graphics.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_components.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"
#include "tests/engine/render/lit_scene.h"
#include "tests/golden/golden.h"

using namespace engine;
using render_test::AddQuad;

namespace {

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderTexture::ResetPoolForTests();
        logs_ = Debug::AddThreadedHandler([this](const std::string& message, const std::string&, LogType) {
            std::lock_guard lock(mutex_);
            lines_.push_back(message);
        });
    }
    void TearDown() override {
        SetCanvasSource(nullptr);
        Debug::RemoveHandler(logs_);
        RenderTexture::ResetPoolForTests();
    }
    bool Logged(std::string_view part) {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    static bool Near(Color32 a, Color32 b, int tolerance = 1) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
    }
    std::uint64_t logs_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

#define REQUIRE_GL(r) ASSERT_TRUE((r).ok()) << (r).error()

TEST_F(GlDeviceTest, LitMeshesWithDepthUnderAnOverlayCanvas) {
    golden::HeadlessRenderer r(320, 240);
    REQUIRE_GL(r);
    auto scene = render_test::BuildLitScene(320, 240);
    auto image = r.Step(2);
    EXPECT_TRUE(golden::MatchesGolden(image, "render_lit_mesh_under_ui"));
    // The masked bar shows only inside its mask: left of the mask it is the panel, inside it green.
    EXPECT_TRUE(Near(image.at(static_cast<int>(320 * 0.45f), static_cast<int>(240 * 0.15f)), {60, 220, 90, 255}));
    EXPECT_FALSE(Near(image.at(static_cast<int>(320 * 0.27f), static_cast<int>(240 * 0.15f)), {60, 220, 90, 255}, 40));
    EXPECT_LE(r.device().drawCalls(), 2 + 5);
}

TEST_F(GlDeviceTest, MissingOrBrokenShadersAreLoggedAndDrawnMagenta) {
    golden::HeadlessRenderer r(64, 64);
    REQUIRE_GL(r);
    EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);
    EXPECT_TRUE(Logged("Shader not found: \"No/Such Shader\""));

    auto broken = Shader::Register({"Test/Broken", "void main() { gl_Position = vec4(0.0); }",
                                    "out vec4 o_Color; void main() { o_Color = undefined_thing; }"});
    auto material = Material::Create(broken);
    UIDrawList list;
    AddQuad(list, 0, 0, 64, 64, {255, 255, 255, 255});
    list.commands[0].material = material;
    const UIDrawList* l = &list;
    SetCanvasSource([l](int, int, std::vector<CanvasBatch>& out) { out.push_back({l, nullptr}); });
    auto image = r.Step(1);
    EXPECT_TRUE(Logged("Shader \"Test/Broken\" does not compile; drawing it magenta"));
    EXPECT_TRUE(Near(image.at(32, 32), {255, 0, 255, 255}))
        << int(image.at(32, 32).r) << "," << int(image.at(32, 32).g);
}

TEST_F(GlDeviceTest, TextureOverTheDeviceLimitIsLoggedAndDrawnWhite) {
    golden::HeadlessRenderer r(64, 64);
    REQUIRE_GL(r);
    static_cast<GlDevice&>(r.device()).set_maxTextureSizeForTests(32);
    auto big = std::make_shared<Texture2D>(40, 8);
    big->set_name("Huge");
    std::vector<Color32> red(40 * 8, Color32(255, 0, 0, 255));
    big->SetPixels32(red);
    UIDrawList list;
    AddQuad(list, 0, 0, 64, 64, {255, 255, 255, 255}, big);
    const UIDrawList* l = &list;
    SetCanvasSource([l](int, int, std::vector<CanvasBatch>& out) { out.push_back({l, nullptr}); });
    auto image = r.Step(1);
    EXPECT_TRUE(Logged("Texture \"Huge\" is 40x8, over the device's limit of 32 pixels a side; drawing it white"));
    EXPECT_TRUE(Near(image.at(10, 10), {255, 255, 255, 255}));
}

TEST_F(GlDeviceTest, ChangedTexturePixelsAreUploadedAgainOnlyAfterApply) {
    golden::HeadlessRenderer r(16, 16);
    REQUIRE_GL(r);
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->SetPixels32(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
    UIDrawList list;
    AddQuad(list, 0, 0, 16, 16, {255, 255, 255, 255}, tex);
    const UIDrawList* l = &list;
    SetCanvasSource([l](int, int, std::vector<CanvasBatch>& out) { out.push_back({l, nullptr}); });
    EXPECT_TRUE(Near(r.Step(1).at(8, 8), {255, 0, 0, 255}));
    // Written through the raw pixel span: nothing moves until Apply.
    for (auto& p : tex->pixelData()) p = Color32(0, 255, 0, 255);
    EXPECT_TRUE(Near(r.Step(1).at(8, 8), {255, 0, 0, 255}));
    tex->Apply();
    EXPECT_TRUE(Near(r.Step(1).at(8, 8), {0, 255, 0, 255}));
}

TEST_F(GlDeviceTest, CamerasDrawTheirViewportsAndWorldUpIsScreenUp) {
    golden::HeadlessRenderer r(64, 64);
    REQUIRE_GL(r);
    // Left half red, right half through an orthographic camera two units high.
    auto left = GameObject::Create("Left");
    auto* camL = left->AddComponent<Camera>();
    camL->set_rect({0, 0, 0.5f, 1});
    camL->set_clearFlags(CameraClearFlags::SolidColor);
    camL->set_backgroundColor({1, 0, 0, 1});
    auto right = GameObject::Create("Right");
    right->transform()->set_position({0, 0, -5});
    auto* camR = right->AddComponent<Camera>();
    camR->set_rect({0.5f, 0, 0.5f, 1});
    camR->set_orthographic(true);
    camR->set_orthographicSize(1);
    camR->set_clearFlags(CameraClearFlags::SolidColor);
    camR->set_backgroundColor({0, 0, 1, 1});
    // A white unit square in the view's upper right quarter, seen only by the right camera.
    auto quad = Mesh::Create("Quad");
    quad->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    quad->set_triangles(std::vector<int>{0, 1, 2, 2, 3, 0});
    auto go = GameObject::Create("Square");
    go->set_layer(4);
    camL->set_cullingMask(~(1 << 4));
    go->AddComponent<MeshFilter>()->set_sharedMesh(quad);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create(Shader::Find(Shader::kUnlitColor)));
    auto image = r.Step(1);
    EXPECT_TRUE(Near(image.at(5, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(image.at(5, 60), {255, 0, 0, 255}));
    // The right viewport is 32 wide and 64 high, one unit 32 pixels: the view runs x -0.5..0.5
    // and y -1..1, so the square covers its x 16..32 and y 32..64 (the top half).
    EXPECT_TRUE(Near(image.at(32 + 20, 50), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(image.at(32 + 10, 50), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(image.at(32 + 20, 20), {0, 0, 255, 255}));
    // The view's top right corner in the world is the screen's top right corner.
    Vector3 corner = camR->WorldToScreenPoint({0.5f, 1, 0});
    EXPECT_NEAR(corner.x, 64, 1e-3);
    EXPECT_NEAR(corner.y, 64, 1e-3);
}

TEST_F(GlDeviceTest, SamplingAFreshRenderTextureLeavesTheFrameAsTarget) {
    golden::HeadlessRenderer r(32, 32);
    REQUIRE_GL(r);
    auto fresh = RenderTexture::Create(8, 8, 0);
    UIDrawList list;
    AddQuad(list, 0, 0, 8, 8, {255, 255, 255, 255});
    list.commands[0].texture = fresh;  // its target is made here, mid-draw
    AddQuad(list, 16, 16, 16, 16, {0, 255, 0, 255});
    const UIDrawList* l = &list;
    SetCanvasSource([l](int, int, std::vector<CanvasBatch>& out) { out.push_back({l, nullptr}); });
    auto image = r.Step(1);
    EXPECT_TRUE(Near(image.at(24, 24), {0, 255, 0, 255}));
}

// Inverts the camera's picture through a material.
class InvertEffect final : public ImageEffect {
public:
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        static auto shader = Shader::Register(
            {"Test/Invert",
             "in vec3 a_Position; in vec2 a_UV0; out vec2 v_UV;\n"
             "void main() { v_UV = a_UV0; gl_Position = vec4(a_Position, 1.0); }",
             "in vec2 v_UV; uniform sampler2D _MainTex; uniform vec4 _MainTex_TexelSize; uniform float _Amount;\n"
             "out vec4 o_Color;\n"
             "void main() { vec4 c = texture(_MainTex, v_UV);"
             " float sized = abs(_MainTex_TexelSize.x * _MainTex_TexelSize.z - 1.0) < 0.01 ? 1.0 : 0.0;"
             " o_Color = vec4(mix(c.rgb, 1.0 - c.rgb, _Amount * sized), 1.0); }"});
        auto material = Material::Create(shader);
        material->SetFloat("_Amount", 1.0f);
        Graphics::Blit(source, destination, material.get());
        ++calls;
    }
    int calls = 0;
};

TEST_F(GlDeviceTest, ImageEffectsAndRenderTextureTargets) {
    golden::HeadlessRenderer r(32, 32);
    REQUIRE_GL(r);
    // Camera A draws a solid clear into a render texture; camera B shows the screen inverted.
    auto rt = RenderTexture::Create(8, 8, 24);
    auto a = GameObject::Create("A");
    auto* camA = a->AddComponent<Camera>();
    camA->set_clearFlags(CameraClearFlags::SolidColor);
    camA->set_backgroundColor({0, 0, 1, 1});
    camA->set_targetTexture(rt);
    auto b = GameObject::Create("B");
    auto* camB = b->AddComponent<Camera>();
    camB->set_depth(1);
    camB->set_clearFlags(CameraClearFlags::SolidColor);
    camB->set_backgroundColor({1, 0.5f, 0, 1});
    auto* effect = b->AddComponent<InvertEffect>();
    auto image = r.Step(1);
    EXPECT_EQ(effect->calls, 1);
    EXPECT_TRUE(Near(image.at(5, 5), {0, 127, 255, 255}, 2));
    std::vector<Color32> rtPixels;
    ASSERT_TRUE(r.device().ReadPixels(*rt, rtPixels));
    EXPECT_TRUE(Near(rtPixels[0], {0, 0, 255, 255}));
    // Temporaries are handed back to the pool every frame, not piled up.
    r.Step(3);
    EXPECT_EQ(RenderTexture::temporaryCount(), 1);

    // A camera on the right half only: its effect's result lands in that half, the left half
    // keeps what was there (the frame's black).
    camB->set_rect({0.5f, 0, 0.5f, 1});
    image = r.Step(1);
    EXPECT_TRUE(Near(image.at(5, 5), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(image.at(20, 5), {0, 127, 255, 255}, 2));

    // Two effects chain in component order: inverted twice is the camera's own picture.
    auto* second = b->AddComponent<InvertEffect>();
    image = r.Step(1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_TRUE(Near(image.at(20, 5), {255, 127, 0, 255}, 2));
}

}  // namespace

namespace {

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same picture from separate processes, whatever number of threads the rasteriser uses.
TEST(Determinism, SamePixelsAcrossProcessesAndRasteriserThreadCounts) {
    golden::ForceSoftwareRendering();
    // Per process: the suite's whole run goes beside this test.
    const std::string dir = std::string(HALL_BINARY_DIR) + "/render-determinism-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::vector<std::vector<char>> pictures;
    for (const char* threads : {"1", "8", "8"}) {
        const std::string out = dir + "/lp" + threads + "-" + std::to_string(pictures.size()) + ".rgba";
        const std::string command =
            std::string("LP_NUM_THREADS=") + threads + " '" + RENDER_PROBE_PATH + "' '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        pictures.push_back(ReadAll(out));
        ASSERT_EQ(pictures.back().size(), 320u * 240u * 4u);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << "LP_NUM_THREADS=1 and =8 differ";
    EXPECT_TRUE(pictures[1] == pictures[2]) << "two processes with LP_NUM_THREADS=8 differ";
    // And the same as the committed golden of this scene.
    golden::Image image{320, 240, {}};
    image.pixels.resize(320 * 240);
    std::memcpy(image.pixels.data(), pictures[0].data(), pictures[0].size());
    EXPECT_TRUE(golden::MatchesGolden(image, "render_lit_mesh_under_ui"));
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
