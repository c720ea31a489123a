// Tweens advanced by the manager in the frame's tween phase; material alpha fades.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "fresh_tween_world.h"
#include "packages/tween/material_shortcuts.h"
#include "packages/tween/tween_manager.h"

using engine::Color;
using engine::Material;
using engine::Player;
using engine::Time;

namespace {

// Each test runs in a fresh tween world with one material whose alpha is 1, and drives time by
// hand: Frames steps the player, and the manager moves its tweens inside that step. Nothing
// advances between calls to Frames, so a test can change the material, the ease or the time scale
// at an exact point of the fade.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        tween_test::FreshTweenWorld();
        material = Material::Create("Glow");
        material->SetColor("_TintColor", Color(0.2f, 0.4f, 0.6f, 1));
    }
    // A step of 0.25 is exact in binary, so four steps add up to exactly one second and no
    // rounding delays the end of a fade.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) Player::Current().Step(dt);
    }
    std::shared_ptr<Material> material;
};

TEST_F(TweenTest, FadeEasesOutQuadAndKeepsOtherChannels) {
    auto t = tween::DOFade(*material, 0, "_TintColor", 1.0f);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ease(), tween::Ease::OutQuad);
    Frames(2);
    EXPECT_NEAR(material->GetColor("_TintColor").a, 0.25f, 1e-5f);  // out-quad at one half: 0.75 of the way
    // Red, green and blue belong to whoever else sets them.
    material->SetColor("_TintColor", Color(1, 1, 1, material->GetColor("_TintColor").a));
    // The tween must re-read the colour and write only alpha. If it wrote back a colour kept from
    // its start, red would fall to 0.2 here.
    Frames(1);
    EXPECT_EQ(material->GetColor("_TintColor").r, 1);
    // Five frames make 1.25 s for a 1 s fade, so alpha must stop at 0 and not overshoot.
    Frames(2);
    EXPECT_EQ(material->GetColor("_TintColor"), Color(1, 1, 1, 0));
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadOnTheFirstUpdate) {
    auto t = tween::DOFade(*material, 0, "_TintColor", 1.0f);
    t->SetEase(tween::Ease::Linear);
    // Set after DOFade but before any frame: the fade starts from 0.5 and is at 0.25 halfway. A
    // start value taken at creation would give 0.5.
    material->SetColor("_TintColor", Color(0, 0, 0, 0.5f));
    Frames(2);
    EXPECT_NEAR(material->GetColor("_TintColor").a, 0.25f, 1e-5f);
}

TEST_F(TweenTest, MissingPropertyMakesNoTween) {
    // Only "_TintColor" was set on this material. The failed call must not add the property as a
    // side effect.
    EXPECT_EQ(tween::DOFade(*material, 0, "_Color", 1.0f), nullptr);
    EXPECT_FALSE(material->HasProperty("_Color"));
}

TEST_F(TweenTest, TimeScaleUnlessIndependent) {
    auto other = Material::Create("Other");
    other->SetColor("_TintColor", Color(1, 1, 1, 1));
    tween::DOFade(*material, 0, "_TintColor", 1.0f)->SetEase(tween::Ease::Linear);
    tween::DOFade(*other, 0, "_TintColor", 1.0f)
        ->SetEase(tween::Ease::Linear)
        .SetUpdate(tween::UpdateType::Normal, true);
    // Scale 0 freezes the first fade at 1, while the independent one still gets 2 x 0.25 s and
    // reaches 0.5.
    Time::set_timeScale(0);
    Frames(2);
    EXPECT_FLOAT_EQ(material->GetColor("_TintColor").a, 1);
    EXPECT_NEAR(other->GetColor("_TintColor").a, 0.5f, 1e-5f);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTween) {
    auto t = tween::DOFade(*material, 0, "_TintColor", 1.0f);
    Frames(1);
    float midway = material->GetColor("_TintColor").a;
    // The fixture's shared pointer keeps the object readable after it is destroyed, so the frozen
    // alpha can be compared below.
    engine::Object::DestroyImmediate(material.get());
    Frames(2);
    EXPECT_FALSE(t->IsActive());
    // Inactive but not complete: a stopped tween must not look like one that reached its end.
    EXPECT_FALSE(t->IsComplete());
    EXPECT_EQ(material->GetColor("_TintColor").a, midway);

    // A renderer's own material goes with the renderer.
    auto go = engine::GameObject::Create("Sparks");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterial(Material::Create("Shared"));
    r->sharedMaterial()->SetColor("_TintColor", Color(1, 1, 1, 1));
    auto u = tween::DOFade(*r->material(), 0, "_TintColor", 1.0f);
    Frames(1);
    engine::Object::DestroyImmediate(go.get());
    go.reset();
    Frames(2);
    EXPECT_FALSE(u->IsActive());
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 0u);
}

TEST_F(TweenTest, PlayerResetDropsTheOldWorldsTweens) {
    tween::DOFade(*material, 0, "_TintColor", 1.0f);
    Player::ResetForTests();
    // The old world's tweens are gone; a new tween runs on the new player.
    auto t = tween::DOFade(*material, 0.5f, "_TintColor", 0.5f);
    // One, not two: the tween made before the reset no longer counts.
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 1u);
    Frames(2);
    EXPECT_FLOAT_EQ(material->GetColor("_TintColor").a, 0.5f);
}

}  // namespace
