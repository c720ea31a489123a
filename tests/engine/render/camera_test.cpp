#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/quaternion.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        for (Vector3 screen : {Vector3{400, 300, 5}, Vector3{0, 0, 1}, Vector3{799, 12, 50}}) {
            Vector3 world = cam->ScreenToWorldPoint(screen);
            ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-2f);
        }
    }
    // The centre of the screen lies straight ahead, at the given distance.
    cam->set_orthographic(false);
    ExpectNear(cam->ScreenToWorldPoint({400, 300, 10}), go->transform()->position() + go->transform()->forward() * 10);
    Ray ray = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(ray.direction, go->transform()->forward());
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeightAndViewportsFollowTheRect) {
    auto go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(3);
    ExpectNear(cam->WorldToViewportPoint({0, 3, 4}), {0.5f, 1.0f, 4});
    ExpectNear(cam->WorldToViewportPoint({-3 * 800.0f / 600.0f, 0, 1}), {0, 0.5f, 1});
    cam->set_rect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(cam->pixelRect().x, 400);
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
    ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 0}), {600, 300, 0});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    auto a = GameObject::Create("A");
    a->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    auto b = GameObject::Create("B");
    b->set_tag("MainCamera");
    auto* cam = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

}  // namespace
