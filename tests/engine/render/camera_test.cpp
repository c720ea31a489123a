/*
 * Checks how a camera maps between world, viewport and screen space, how the main camera is
 * chosen, and how scene text becomes live components. The fixture resets the shared player and
 * fixes the screen at 800 by 600 before each test, and the expected pixel values are worked out
 * from that size.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/quaternion.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/data/scene_io.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_components.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Camera::main and allCamerasCount look across the whole player, so a camera left by an
        // earlier test would upset the exact counts below.
        Player::ResetForTests();
        Screen::ResetForTests();
        Screen::set_width(800);
        Screen::set_height(600);
    }
    void TearDown() override { Player::ResetForTests(); }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ScreenAndWorldConvertBothWaysInBothProjections) {
    auto go = GameObject::Create("Cam");
    go->transform()->set_position({1, 2, -10});
    go->transform()->set_rotation(Quaternion::Euler(10, 20, 0));
    auto* cam = go->AddComponent<Camera>();
    for (bool ortho : {false, true}) {
        cam->set_orthographic(ortho);
        // The z of a screen point is its distance in front of the camera, so it must come back
        // from the round trip along with the pixel position.
        for (Vector3 screen : {Vector3{400, 300, 5}, Vector3{0, 0, 1}, Vector3{799, 12, 50}}) {
            Vector3 world = cam->ScreenToWorldPoint(screen);
            ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-2f);
        }
    }
    // The centre of the screen lies straight ahead, at the given distance.
    cam->set_orthographic(false);
    // (400, 300) is half of 800x600, so there is no sideways offset and only forward times 10
    // remains, even with the camera rotated.
    ExpectNear(cam->ScreenToWorldPoint({400, 300, 10}), go->transform()->position() + go->transform()->forward() * 10);
    Ray ray = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(ray.direction, go->transform()->forward());
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeightAndViewportsFollowTheRect) {
    auto go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(3);
    // Size 3 puts the top edge at y = 3, which gives 0.5 + 3 / (2 * 3) = 1. The camera is at the
    // origin, so z stays 4.
    ExpectNear(cam->WorldToViewportPoint({0, 3, 4}), {0.5f, 1.0f, 4});
    // Half the width is 3 * 800 / 600 = 4, so x = -4 is the left edge.
    ExpectNear(cam->WorldToViewportPoint({-3 * 800.0f / 600.0f, 0, 1}), {0, 0.5f, 1});
    // The right half starts at pixel 400 and is 400 wide, so its centre is 400 + 0.5 * 400 = 600
    // on the screen.
    cam->set_rect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(cam->pixelRect().x, 400);
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
    ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 0}), {600, 300, 0});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    auto a = GameObject::Create("A");
    a->AddComponent<Camera>();
    // An enabled camera without the tag is not taken as a fallback.
    EXPECT_EQ(Camera::main(), nullptr);
    auto b = GameObject::Create("B");
    b->set_tag("MainCamera");
    auto* cam = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    // Deactivating the object removes its camera from both the lookup and the count, leaving the
    // untagged one.
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

}  // namespace

namespace {

TEST_F(CameraTest, SceneFilesHoldCamerasLightsAndRenderers) {
    auto roots = LoadSceneFromString(R"({"name": "Root", "children": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 45, "orthographic": true,
          "orthographicSize": 3, "depth": 2, "clearFlags": 2, "backgroundColor": [0.1, 0.2, 0.3, 1],
          "cullingMask": 5, "rect": [0, 0, 0.5, 1]}]},
        {"name": "Sun", "components": [{"type": "Light", "intensity": 0.5, "color": [1, 0.9, 0.8, 1]}]},
        {"name": "Thing", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "sortingOrder": 7}]}]})",
                                     "render.scene.json");
    ASSERT_EQ(roots.size(), 1u);
    // The lookup goes by tag, so it succeeds only if the loader applied both the tag and the
    // component.
    auto* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 45);
    EXPECT_TRUE(cam->orthographic());
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 3);
    EXPECT_FLOAT_EQ(cam->depth(), 2);
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->backgroundColor().b, 0.3f);
    EXPECT_EQ(cam->cullingMask(), 5);
    EXPECT_FLOAT_EQ(cam->rect().width, 0.5f);
    ASSERT_EQ(Light::enabledLights().size(), 1u);
    EXPECT_FLOAT_EQ(Light::enabledLights()[0]->intensity(), 0.5f);
    auto* renderer = GameObject::Find("Root/Thing")->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sortingOrder(), 7);
    // And back out again.
    const std::string saved = SaveSubtreeToString(roots[0]);
    EXPECT_NE(saved.find("\"orthographicSize\": 3"), std::string::npos) << saved;
}

}  // namespace
