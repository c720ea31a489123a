// The frame order, seen through the recording device.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_source.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/graphics.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_components.h"
#include "engine/render/null_device.h"
#include "engine/render/render_texture.h"

using namespace engine;
using Kind = RecordedCall::Kind;

namespace {

// Copies its input unchanged. Its presence alone makes the camera draw into a temporary, and its
// Blit shows up in the recorded calls.
class CopyEffect final : public ImageEffect {
public:
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        Graphics::Blit(source, destination, nullptr);
    }
};

// Installs the recording device as the current one for each test. The device is a member
// registered by address, so TearDown has to unregister it before the fixture is destroyed.
class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Player::ResetForTests();
        Screen::set_width(640);
        Screen::set_height(480);
        RenderDevice::SetCurrent(&device_);
    }
    void TearDown() override {
        // The canvas callbacks capture locals of the test body by reference, and those are already
        // gone here, so the callback must be dropped before any other frame runs.
        SetCanvasSource(nullptr);
        RenderDevice::SetCurrent(nullptr);
        Player::ResetForTests();
        RenderTexture::ResetPoolForTests();
    }
    NullDevice device_;
};

TEST_F(FrameOrderTest, CamerasByDepthThenTheirCanvasesAndEffectsThenOverlays) {
    auto mesh = Mesh::Create("m");
    mesh->SetVertices(std::vector<Vector3>{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    mesh->set_triangles(std::vector<int>{0, 1, 2});
    auto cube = GameObject::Create("Thing");
    cube->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    // No material is set, yet the mesh is still expected among the recorded draws.
    cube->AddComponent<MeshRenderer>();
    cube->set_layer(3);

    // The camera with the higher depth is created first, so creation order alone would give the
    // wrong sequence.
    auto front = GameObject::Create("Front");
    auto* frontCam = front->AddComponent<Camera>();
    frontCam->set_depth(5);
    // The mask has one bit per layer: 1 << 3 selects the cube's layer 3, while the back camera's
    // mask of 1 selects only layer 0.
    frontCam->set_cullingMask(1 << 3);
    front->AddComponent<CopyEffect>();
    auto back = GameObject::Create("Back");
    auto* backCam = back->AddComponent<Camera>();
    backCam->set_depth(-1);
    backCam->set_cullingMask(1);  // not layer 3: draws no mesh

    UIDrawList overlay, onCamera;
    overlay.vertices.resize(4);
    overlay.indices = {0, 1, 2};
    overlay.commands.push_back({});
    overlay.commands[0].indexCount = 3;
    // Copied once the overlay is filled, so both lists hold the same single command and differ
    // only in the camera they are pushed with.
    onCamera = overlay;
    SetCanvasSource([&](int w, int h, std::vector<CanvasBatch>& out) {
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        out.push_back({&overlay, nullptr});
        out.push_back({&onCamera, frontCam});
    });

    // Hooks drawing into the player's step. It is called after SetUp has reset the player and
    // before the step that should draw.
    FrameRenderer::Ensure();
    Player::Current().Step(1 / 60.0f);
    ASSERT_EQ(device_.framesEnded(), 1);

    std::vector<Kind> kinds;
    // Other recorded calls, such as SetView, are left out so that the comparison covers only
    // clears and draws.
    for (const auto& c : device_.calls())
        if (c.kind == Kind::Clear || c.kind == Kind::DrawMesh || c.kind == Kind::DrawUI || c.kind == Kind::Blit)
            kinds.push_back(c.kind);
    // Frame clear; back camera clear; front camera clear (into a temporary), its mesh, its
    // canvas, its effect's blit; then the overlay.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Clear, Kind::Clear, Kind::Clear, Kind::DrawMesh, Kind::DrawUI, Kind::Blit,
                                        Kind::DrawUI}));
    auto blits = device_.CallsOf(Kind::Blit);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->target, nullptr);  // the last effect writes to the camera's own target
    // The source is the temporary that the front camera drew into.
    EXPECT_NE(blits[0]->source, nullptr);
    auto meshes = device_.CallsOf(Kind::DrawMesh);
    EXPECT_EQ(meshes[0]->mesh, mesh.get());
    // One mesh, two canvases of one command each and one blit make four; the three clears are not
    // counted.
    EXPECT_EQ(device_.drawCalls(), 4);
    EXPECT_EQ(device_.CallsOf(Kind::DrawUI)[1]->ui.commands.size(), 1u);
}

TEST_F(FrameOrderTest, OverlaysAreInScreenPixelsYUpAndCameraCanvasesAreDepthTested) {
    auto cam = GameObject::Create("Cam");
    auto* camera = cam->AddComponent<Camera>();
    UIDrawList list;
    list.vertices.resize(3);
    list.indices = {0, 1, 2};
    list.commands.push_back({});
    list.commands[0].indexCount = 3;
    // The same list is pushed twice, so any difference between the views comes from the camera
    // alone.
    SetCanvasSource([&](int, int, std::vector<CanvasBatch>& out) {
        out.push_back({&list, camera});
        out.push_back({&list, nullptr});
    });
    FrameRenderer::Ensure();
    Player::Current().Step(1 / 60.0f);
    auto views = device_.CallsOf(Kind::SetView);
    ASSERT_EQ(views.size(), 3u);  // the camera's scene, its canvases, the overlay
    EXPECT_FALSE(views[0]->view.depthTestUI);
    EXPECT_TRUE(views[1]->view.depthTestUI);
    const ViewState& overlay = views[2]->view;
    EXPECT_FALSE(overlay.depthTestUI);
    // Applies the view first and then the projection, taking a point in pixels to clip space.
    const Matrix4x4 vp = overlay.projection * overlay.view;
    // The z values 123 and -50 are far outside any normal range, to show that depth plays no part.
    // In x, pixel 0 maps to -1 and pixel 640 to 2 * 640 / 640 - 1 = 1.
    Vector3 bottomLeft = vp.MultiplyPoint({0, 0, 123});
    Vector3 topRight = vp.MultiplyPoint({640, 480, -50});
    EXPECT_FLOAT_EQ(bottomLeft.x, -1);
    EXPECT_FLOAT_EQ(bottomLeft.y, -1);
    EXPECT_FLOAT_EQ(topRight.x, 1);
    EXPECT_FLOAT_EQ(topRight.y, 1);
    EXPECT_FLOAT_EQ(bottomLeft.z, 0);  // no depth clips an overlay
}

TEST_F(FrameOrderTest, ReplacementShadersDrawWhatTheirTagSelects) {
    auto mesh = Mesh::Create("m");
    mesh->SetVertices(std::vector<Vector3>{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    mesh->set_triangles(std::vector<int>{0, 1, 2});
    // Returns the material so that the recorded draws can be matched by pointer.
    auto addRenderer = [&](std::string_view shader) {
        auto go = GameObject::Create(std::string(shader));
        go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
        auto material = Material::Create(Shader::Find(shader));
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
        return material;
    };
    auto opaque = addRenderer(Shader::kUnlitColor);
    auto transparent = addRenderer(Shader::kUnlitTransparent);
    auto cam = GameObject::Create("Cam");
    auto* camera = cam->AddComponent<Camera>();
    auto replacement =
        Shader::Register({"Test/Replacement", "", "", BlendMode::Opaque, true, true, 2000, {{"RenderType", "Opaque"}}});
    FrameRenderer::Ensure();
    // Steps one frame and lists its mesh draws. The exact lists expected below hold only if the
    // device's record starts afresh with each frame.
    auto drawn = [&] {
        Player::Current().Step(1 / 60.0f);
        std::vector<std::pair<const Material*, const Shader*>> out;
        for (const auto* c : device_.CallsOf(Kind::DrawMesh)) out.emplace_back(c->material, c->shader);
        return out;
    };
    using Drawn = std::vector<std::pair<const Material*, const Shader*>>;
    // Only objects whose own shader has the same RenderType value as the replacement are drawn, so
    // the transparent one drops out. The draw keeps the object's material and swaps just the
    // shader.
    camera->SetReplacementShader(replacement, "RenderType");
    EXPECT_EQ(drawn(), (Drawn{{opaque.get(), replacement.get()}}));
    camera->SetReplacementShader(replacement, "");
    EXPECT_EQ(drawn(), (Drawn{{opaque.get(), replacement.get()}, {transparent.get(), replacement.get()}}));
    // A null shader in the record means that no replacement is in force and the material's own
    // shader applies.
    camera->ResetReplacementShader();
    EXPECT_EQ(drawn(), (Drawn{{opaque.get(), nullptr}, {transparent.get(), nullptr}}));
}

TEST_F(FrameOrderTest, NoDeviceNoDrawingAndNoCrash) {
    // Undoes the registration from SetUp. The device object still exists, so its frame count can
    // show that nothing reached it.
    RenderDevice::SetCurrent(nullptr);
    FrameRenderer::Ensure();
    Player::Current().Step(1 / 60.0f);
    EXPECT_EQ(device_.framesEnded(), 0);
}

}  // namespace
