// A whole frame through the real UI: lit meshes with depth, a camera canvas that nearer geometry
// hides, and an overlay canvas on top, against a golden picture.
#include <gtest/gtest.h>

#include "engine/assets/asset_types.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/render/lit_scene.h"
#include "tests/golden/golden.h"

using namespace engine;
namespace ui = engine::ui;

namespace {

// Owns the cubes. Cube returns a raw pointer and its local handle ends on return, so without this
// list nothing in the test would hold the object.
std::vector<std::shared_ptr<GameObject>> g_keep;

// Makes a child placed by anchors and offsets. The raw pointer stays good after the local handle
// ends because the parent's hierarchy holds the child, so parent must outlive its use.
GameObject* Rect(Transform* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                 Vector2 offsetMax) {
    auto go = GameObject::Create(name);
    go->AddComponent<ui::RectTransform>();
    go->transform()->SetParent(parent, false);
    // The RectTransform was added first, so transform() already gives the rect here.
    auto* rt = ui::AsRect(go->transform());
    rt->set_anchorMin(anchorMin);
    rt->set_anchorMax(anchorMax);
    rt->set_offsetMin(offsetMin);
    rt->set_offsetMax(offsetMax);
    return go.get();
}

GameObject* Cube(const std::shared_ptr<Mesh>& mesh, Vector3 pos, Vector3 euler, Color color) {
    auto go = GameObject::Create("Cube");
    go->transform()->set_position(pos);
    go->transform()->set_rotation(Quaternion::Euler(euler.x, euler.y, euler.z));
    go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    // A material per cube keeps their colours apart while they share one mesh.
    auto material = Material::Create(Shader::Find(Shader::kSimpleLit));
    material->set_color(color);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
    g_keep.push_back(go);
    return go.get();
}

TEST(SceneGolden, LitMeshesACameraCanvasTheyCutThroughAndAnOverlay) {
    // If the renderer cannot start, the assertion below ends the test with its reason before a
    // scene is built.
    golden::HeadlessRenderer r(320, 240);
    ASSERT_TRUE(r.ok()) << r.error();
    auto camObject = GameObject::Create("Main Camera");
    camObject->transform()->set_position({0, 0, -6});
    auto* camera = camObject->AddComponent<Camera>();
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    camera->set_backgroundColor({0.12f, 0.14f, 0.18f, 1});
    auto sun = GameObject::Create("Sun");
    sun->transform()->set_rotation(Quaternion::Euler(40, -50, 0));
    sun->AddComponent<Light>();

    auto mesh = render_test::MakeCube(1);
    // Behind the canvas plane (4 units out) and in front of it.
    Cube(mesh, {0, 0.3f, 1}, {30, 40, 0}, {0.2f, 0.6f, 0.9f, 1})->transform()->set_localScale({2.5f, 2.5f, 2.5f});
    Cube(mesh, {1.2f, -0.9f, -3}, {10, 20, 30}, {0.95f, 0.55f, 0.1f, 1})
        ->transform()
        ->set_localScale({0.8f, 0.8f, 0.8f});

    auto world = GameObject::Create("CameraCanvas");
    auto* canvas = world->AddComponent<ui::Canvas>();
    canvas->set_renderMode(ui::RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(camera);
    // The camera stands at z = -6 and looks along +z, so the plane lies at z = -2. The first
    // cube's centre (z = 1) is behind it and the second's (z = -3) in front, so the picture
    // depends on depth testing against the canvas.
    canvas->set_planeDistance(4);
    // On the 320 x 240 screen the anchors span x 0 to 320 and y 0 to 96; the offsets pull that in
    // to x 10 to 310 and y 10 to 96.
    auto* panel = Rect(world->transform(), "Panel", {0, 0}, {1, 0.4f}, {10, 10}, {-10, 0});
    panel->AddComponent<ui::Image>()->set_color({0.05f, 0.05f, 0.1f, 0.8f});
    // Both anchors are one point on the panel's right edge, so the offsets alone give the size: 70
    // x 70.
    auto* dial = Rect(panel->transform(), "Dial", {1, 0.5f}, {1, 0.5f}, {-140, -35}, {-70, 35});
    auto* fill = dial->AddComponent<ui::Image>();
    auto checker = render_test::MakeChecker();
    fill->set_sprite(Sprite::Create(checker, {0, 0, 4, 4}, {0.5f, 0.5f}));
    fill->set_type(ui::Image::Type::Filled);
    fill->set_fillMethod(ui::Image::FillMethod::Radial360);
    // 0.7 of a full turn is 252 degrees, so the filled shape ends between two corners.
    fill->set_fillAmount(0.7f);
    fill->set_color({0.3f, 0.9f, 0.4f, 1});
    auto* label = Rect(panel->transform(), "Label", {0, 0}, {0.7f, 1}, {12, 0}, {0, 0});
    auto* text = label->AddComponent<ui::Text>();
    text->set_text("Depth <b>test</b>");
    text->set_fontSize(24);
    text->set_alignment(ui::TextAnchor::MiddleLeft);
    text->set_color({1, 1, 1, 1});

    auto overlay = GameObject::Create("Overlay");
    // No render mode is set: the default is the overlay.
    overlay->AddComponent<ui::Canvas>();
    // Anchored at the top left: x 8 to 120 and y 200 to 232 on a screen 240 high.
    auto* badge = Rect(overlay->transform(), "Badge", {0, 1}, {0, 1}, {8, -40}, {120, -8});
    badge->AddComponent<ui::Image>()->set_color({0.8f, 0.1f, 0.3f, 0.9f});
    auto* title = Rect(badge->transform(), "Title", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* titleText = title->AddComponent<ui::Text>();
    titleText->set_text("Overlay");
    titleText->set_fontSize(18);
    titleText->set_alignment(ui::TextAnchor::MiddleCenter);

    auto image = r.Step(3);
    EXPECT_TRUE(golden::MatchesGolden(image, "render_scene_camera_canvas"));
    // The list is global, so the cubes would otherwise live on into later tests.
    g_keep.clear();
}

}  // namespace
