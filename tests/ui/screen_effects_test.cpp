// Screen fit against design resolutions, sorting-order setters, the tutorial mask's hit tests,
// the press tint, the tilt parallax, the blur's passes through the recording device, and a
// camera shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_components.h"
#include "engine/render/null_device.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/effect_shaders.h"
#include "ui/gauss_blur.h"
#include "ui/guide_layer.h"
#include "ui/screen_fit.h"
#include "ui/sorting_order.h"
#include "ui/touch_effects.h"
#include "ui/tween_chain.h"

namespace {

using engine::Vector3;

// Screen size, input, player and render device are shared by the whole process, so whatever a test
// changes is put back here for the next one. The starting size of 1136 x 640 is one at which the
// screen fit scale is 1.
class ScreenEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        SetScreen(1136, 640);
    }
    void TearDown() override {
        // The scene objects are released first, while the player and the texture pool have not
        // been reset yet.
        keep.clear();
        // The blur test's device is a local of its body, so the global pointer to it must not live
        // on into the next test.
        engine::RenderDevice::SetCurrent(nullptr);
        engine::Player::ResetForTests();
        engine::RenderTexture::ResetPoolForTests();
        engine::Screen::ResetForTests();
        engine::Input::InjectAcceleration({0, 0, 0});
    }
    static void SetScreen(int w, int h) {
        engine::Screen::set_width(w);
        engine::Screen::set_height(h);
    }
    // keep owns children as well as roots, so the returned pointer lasts until TearDown. With
    // false, the child's local transform is kept as it is under the parent.
    engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        auto go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        keep.push_back(go);
        return go.get();
    }
    // Time moves on by a sixtieth of a second per frame, so 60 frames make one second. Components
    // run only in these steps, which is why the tests call this after each change they want picked
    // up.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(1 / 60.0f);
    }
    std::vector<std::shared_ptr<engine::GameObject>> keep;
};

TEST_F(ScreenEffectsTest, ScreenScaleFactorCoversWideAndNarrowScreensAndFollowsResizes) {
    // The expected values depend on the aspect alone. Above 1136 / 640 = 1.775 the scale is the
    // aspect divided by 1.775: 2000 x 1000 gives 2 / 1.775 = 1.12676. Below 1136 / 768 = 1.479 it
    // is 1.479 divided by the aspect: 1024 x 768 gives 1.109375. Between the two it is 1.
    struct Case {
        int w, h;
        float scale;
    } cases[] = {
        {1136, 640, 1}, {2560, 1080, 1.33542f}, {2000, 1000, 1.12676f},  {1024, 768, 1.109375f},   {1500, 1000, 1},
        {1200, 800, 1}, {2436, 1125, 1.21990f}, {2048, 1536, 1.109375f}, {1776, 1000, 1.0005631f},
    };
    auto* go = Make("Bg");
    // A scale other than 1 shows that the factor multiplies the object's own scale, z included.
    go->transform()->set_localScale({2, 2, 1});
    auto* fit = go->AddComponent<hall::ScreenScaleFactor>();
    Frames();
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 1));
    for (const auto& c : cases) {
        SetScreen(c.w, c.h);
        Frames();
        // Always twice the current factor, whatever size came before: each resize starts again
        // from the original scale and does not build on the last result.
        EXPECT_NEAR(go->transform()->localScale().x, 2 * c.scale, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(go->transform()->localScale().z, c.scale, 1e-4f);
        // ScaleFor returns the bare factor, without the object's own scale.
        EXPECT_NEAR(fit->ScaleFor(static_cast<float>(c.w), static_cast<float>(c.h)), c.scale, 1e-5f);
    }
}

TEST_F(ScreenEffectsTest, ScaleNode2CanvaGrowsOnTallerScreensOnly) {
    auto* go = Make("Node");
    // This scale is overwritten, not multiplied: the results below are the factor itself.
    go->transform()->set_localScale({3, 3, 3});
    go->AddComponent<hall::ScaleNode2Canva>();
    // The factor is 16:9 divided by the screen's aspect and never less than 1. For 1280 x 800 that
    // is 1.7778 / 1.6 = 1.1111, and the upright 1080 x 1920 gives 1.7778 / 0.5625 = 3.16.
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{1024, 768, 1.33333f}, {1280, 720, 1}, {2520, 1080, 1}, {1280, 800, 1.11111f}, {1080, 1920, 3.16049f}};
    for (const auto& c : cases) {
        SetScreen(c.w, c.h);
        Frames();
        EXPECT_NEAR(go->transform()->localScale().y, c.scale, 1e-4f) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenEffectsTest, CanvasScalerManagerMatchesHeightFromSixteenByNineOnceAtFirstRun) {
    // 16:9 itself counts as wide and gives 1; a single pixel less, 1279 x 720, gives 0.
    struct Case {
        int w, h;
        float match;
    } cases[] = {{1920, 1080, 1}, {1280, 800, 0}, {2400, 1080, 1}, {1024, 768, 0}, {1279, 720, 0}};
    for (const auto& c : cases) {
        SetScreen(c.w, c.h);
        // A new canvas for each size, because the component chooses once and then keeps its
        // choice.
        auto* go = Make("Canvas");
        auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
        // Starting half way between the two possible results makes either one a visible change.
        scaler->set_matchWidthOrHeight(0.5f);
        go->AddComponent<hall::CanvasScalerManager>();
        Frames();
        EXPECT_EQ(scaler->matchWidthOrHeight(), c.match) << c.w << "x" << c.h;
        SetScreen(c.h, c.w);  // rotating later changes nothing
        Frames();
        EXPECT_EQ(scaler->matchWidthOrHeight(), c.match);
    }
}

TEST_F(ScreenEffectsTest, UIParticleScaleShrinksEverySystemRecordedAtCreationIncludingInactiveOnes) {
    // Set before the component exists, so its first run already sees the narrow screen.
    SetScreen(1024, 768);
    auto* root = Make("Effects");
    auto* a = Make("A", root);
    a->AddComponent<engine::ParticleSystem>();
    a->transform()->set_localScale({2, 2, 2});
    auto* b = Make("B", root);
    b->AddComponent<engine::ParticleSystem>();
    // Inactive when the scale component is created, yet it has to be recorded and scaled like the
    // others.
    b->SetActive(false);
    auto* gone = Make("Gone", root);
    gone->AddComponent<engine::ParticleSystem>();
    root->AddComponent<hall::UIParticleScale>();
    // Destroyed after it was recorded but before the first run, which must skip it and still scale
    // the rest.
    engine::Object::DestroyImmediate(gone);
    Frames();
    // The screen's aspect relative to the design's: 1.3333 / 1.775 = 0.751.
    const float k = (1024.0f / 768.0f) / (1136.0f / 640.0f);
    EXPECT_NEAR(k, 0.751f, 1e-3f);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 2 * k);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, k);
    SetScreen(1920, 1080);
    Frames();
    // 1920 x 1080 is a little wider than the design, so nothing shrinks and the recorded scale of
    // 2 comes back exactly.
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(ScreenEffectsTest, SortLayerResetAddsACanvasOnlyWhereThereIsNone) {
    auto* plain = Make("Plain");
    auto* reset = plain->AddComponent<hall::SortLayerReset>();
    // InitOrder is set after AddComponent, so it has to be read in the first frame and not at
    // creation.
    reset->InitOrder = 7;
    auto* owned = Make("Owned");
    auto* existing = owned->AddComponent<engine::ui::Canvas>();
    existing->set_overrideSorting(false);
    owned->AddComponent<hall::SortLayerReset>()->InitOrder = 3;
    Frames();
    auto* added = plain->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(added, nullptr);
    // A canvas the component adds gets its own sorting and a raycaster. One that was already there
    // keeps its flag and gains no raycaster; only its order changes.
    EXPECT_TRUE(added->overrideSorting());
    EXPECT_EQ(added->sortingOrder(), 7);
    EXPECT_NE(plain->GetComponent<engine::ui::GraphicRaycaster>(), nullptr);
    EXPECT_FALSE(existing->overrideSorting());
    EXPECT_EQ(existing->sortingOrder(), 3);
    EXPECT_EQ(owned->GetComponent<engine::ui::GraphicRaycaster>(), nullptr);
    reset->InitOrder = 12;  // picked up by the next frame's poll
    Frames();
    EXPECT_EQ(added->sortingOrder(), 12);
    reset->ResetSortLayer(2);
    // The direct call takes effect at once, with no frame in between.
    EXPECT_EQ(added->sortingOrder(), 2);
    // Later frames and calls reuse the canvas added in the first one.
    EXPECT_EQ(plain->GetComponents<engine::ui::Canvas>().size(), 1u);
}

TEST_F(ScreenEffectsTest, UIDepthSortsItsCanvasOrTheActiveRenderersBelow) {
    auto* ui = Make("UI");
    auto* depth = ui->AddComponent<hall::UIDepth>();
    depth->order = 5;
    auto* fx = Make("Fx");
    auto* d2 = fx->AddComponent<hall::UIDepth>();
    // With isUI off no canvas is added; the order goes to the renderers among the children
    // instead.
    d2->isUI = false;
    d2->order = 3;
    auto* on = Make("On", fx)->AddComponent<engine::MeshRenderer>();
    auto* offGo = Make("Off", fx);
    auto* off = offGo->AddComponent<engine::MeshRenderer>();
    // Switched off before the first frame, so its renderer is passed over and stays at order 0.
    offGo->SetActive(false);
    Frames();
    auto* canvas = ui->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 5);
    EXPECT_EQ(on->sortingOrder(), 3);
    EXPECT_EQ(off->sortingOrder(), 0);
    EXPECT_EQ(fx->GetComponent<engine::ui::Canvas>(), nullptr);
}

// Adds a 400 x 300 mask whose node stands at (500, 300). Shapes are given in world coordinates,
// while the material receives them relative to this node.
class GuideLayerTest : public ScreenEffectsTest {
protected:
    void SetUp() override {
        ScreenEffectsTest::SetUp();
        auto* go = Make("Mask");
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        rt->set_sizeDelta({400, 300});
        rt->set_position({500, 300, 0});
        image = go->AddComponent<engine::ui::Image>();
        guide = go->AddComponent<hall::GuideLayer>();
    }
    // True means the mask takes the touch itself, false that the touch goes through the hole to
    // what lies below.
    bool Catches(float x, float y, engine::Camera* cam = nullptr) const {
        return guide->IsRaycastLocationValid({x, y}, cam);
    }
    engine::ui::Image* image = nullptr;
    hall::GuideLayer* guide = nullptr;
};

TEST_F(GuideLayerTest, CircleHoleLetsTouchesThroughInsideAndCatchesFromItsEdgeOut) {
    EXPECT_TRUE(Catches(500, 300));  // no shape yet: the mask catches everywhere
    guide->SetCircleShape(520, 310, 50);
    // The centre is at x 520 with a radius of 50: 560 is 40 away and passes through, 570 is
    // exactly 50 away and is already caught.
    EXPECT_FALSE(Catches(520, 310));
    EXPECT_FALSE(Catches(560, 310));
    EXPECT_TRUE(Catches(570, 310));  // on the edge
    EXPECT_TRUE(Catches(571, 310));
    EXPECT_TRUE(Catches(300, 100));
    engine::Material* m = guide->material();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFloat("_RoundMode"), 0);
    EXPECT_EQ(m->GetFloat("_Radius"), 50);
    // 520 - 500 = 20 and 310 - 300 = 10.
    EXPECT_EQ(m->GetFloat("_CenterX"), 20);  // local to the mask's node
    EXPECT_EQ(m->GetFloat("_CenterY"), 10);
    // The image draws with its own copy, never the shared default material.
    EXPECT_EQ(image->material(), m);
    EXPECT_NE(m, engine::ui::Graphic::defaultGraphicMaterial().get());
    EXPECT_FALSE(engine::ui::Graphic::defaultGraphicMaterial()->HasProperty("_Radius"));
}

TEST_F(GuideLayerTest, RectangleHoleCountsItsEdgesInsideAndIgnoresTheCornerRadius) {
    guide->SetRectangleShape(500, 300, 100, 60, 20);
    EXPECT_FALSE(Catches(500, 300));
    // The hole spans 450 to 550 and 270 to 330, and both corners tried here lie exactly on its
    // edges. The radius goes to the material only, so a touch on a rounded-off corner still
    // passes.
    EXPECT_FALSE(Catches(550, 330));  // the corner, radius or not
    EXPECT_FALSE(Catches(450, 270));
    EXPECT_TRUE(Catches(550.5f, 300));
    EXPECT_TRUE(Catches(500, 331));
    EXPECT_EQ(guide->material()->GetFloat("_RoundMode"), 1);
    EXPECT_EQ(guide->material()->GetFloat("_Width"), 100);
    EXPECT_EQ(guide->material()->GetFloat("_Radius"), 20);
}

TEST_F(GuideLayerTest, ThreeCirclesCatchEverywhereAndResetClearsTheShape) {
    guide->SetMultiCircle(400, 300, 30, 500, 300, 30, 600, 300, 30);
    // Even the centre of a circle is caught: with three circles the holes exist in the picture
    // only.
    EXPECT_TRUE(Catches(400, 300));
    EXPECT_TRUE(Catches(500, 300));
    engine::Material* m = guide->material();
    EXPECT_EQ(m->GetFloat("_RoundMode"), 2);
    EXPECT_EQ(m->GetFloat("_CenterX"), -100);
    EXPECT_EQ(m->GetFloat("_CenterX3"), 100);
    EXPECT_EQ(m->GetFloat("_Radius2"), 30);
    // Gives the mask a hole around the point tested below, so the catch after Reset shows that the
    // shape is really gone.
    guide->SetCircleShape(500, 300, 40);
    guide->Reset();
    EXPECT_EQ(guide->shape(), hall::GuideLayer::kNone);
    EXPECT_TRUE(Catches(500, 300));
    // m is the same material as before the reset, with its values cleared.
    EXPECT_EQ(m->GetFloat("_Radius"), 0);
}

TEST_F(GuideLayerTest, AnEventCameraMapsTheScreenPointIntoTheWorldFirst) {
    auto* camGo = Make("Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    // Half the screen height of 640. Together with the camera at (568, 320), the screen's middle,
    // this puts pixel (0, 0) at the world origin.
    cam->set_orthographicSize(320);
    camGo->transform()->set_position({568, 320, -100});
    guide->SetCircleShape(500, 300, 50);
    // Screen pixels equal world units with this camera, so the answers match the overlay's.
    EXPECT_FALSE(Catches(500, 300, cam));
    // 60 from the centre, outside the radius of 50.
    EXPECT_TRUE(Catches(560, 300, cam));
    // Without a camera the screen point is the world point.
    EXPECT_FALSE(Catches(500, 300, nullptr));
}

TEST_F(ScreenEffectsTest, IgnoreRaycastNeverCatchesAndImageColorTintsTheNumOnPress) {
    hall::IgnoreRaycast ignore;
    EXPECT_FALSE(ignore.IsRaycastLocationValid({1, 1}, nullptr));
    auto* button = Make("Button");
    auto* num = Make("Num", button)->AddComponent<engine::ui::Image>();
    auto* tint = button->AddComponent<hall::ImageColor>();
    // The first frame runs before any press, so that the component has been started by then.
    Frames();
    engine::ui::PointerEventData e(nullptr);
    tint->OnPointerDown(e);
    // A press lowers only the alpha, to 0.4, and the release restores it.
    EXPECT_EQ(num->color(), engine::Color(1, 1, 1, 0.4f));
    tint->OnPointerUp(e);
    EXPECT_EQ(num->color(), engine::Color(1, 1, 1, 1));
    auto* lone = Make("Lone")->AddComponent<hall::ImageColor>();  // no "Num" child: nothing to tint
    Frames();
    // Nothing is compared here; the test passes if the call returns without a crash.
    lone->OnPointerDown(e);
}

TEST_F(ScreenEffectsTest, GravityEffectSmoothsClampsAndHasNoHorizontalBaseline) {
    // Given one frame to arrive before the component exists, so that the tilt at its start is -0.5
    // in y.
    engine::Input::InjectAcceleration({0, -0.5f, 0});
    Frames();
    auto* go = Make("Parallax");
    go->transform()->set_localPosition({10, 20, 3});
    auto* g = go->AddComponent<hall::GravityEffect>();
    g->rangeWidth = 40;
    g->rangeHeight = -5;  // negative ranges become 0
    Frames();
    engine::Input::InjectAcceleration({0.5f, -0.5f, 0});
    // The position follows the tilt gradually, so a second of frames lets it settle before it is
    // compared.
    Frames(60);
    // The full range of 40 belongs to a tilt of 0.3; the 0.5 injected here is cut to that. The
    // result is added to the starting x of 10.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10 + 40);  // x clamped at 0.3
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 20);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 3);
    // A move within the 0.01 threshold is ignored.
    engine::Input::InjectAcceleration({0.1f, -0.5f, 0});
    Frames(60);
    const float x = go->transform()->localPosition().x;
    // Differs by 0.009 from the value the component settled on, just under the threshold, so x
    // must stay exactly the same.
    engine::Input::InjectAcceleration({0.1f + 0.009f, -0.5f, 0});
    Frames(5);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, x);

    auto* v = Make("Vertical");
    auto* gv = v->AddComponent<hall::GravityEffect>();
    gv->rangeHeight = 15;
    gv->isReverseY = true;
    // The tilt is still -0.5 in y here, and the vertical effect is measured from it.
    Frames();
    engine::Input::InjectAcceleration({0, 0.5f, 0});  // 1 above the start: clamped to +0.2
    Frames(60);
    // Height counts in units of 0.15 but is cut at 0.2, so the offset may pass the range: 15 x 0.2
    // / 0.15 = 20, made negative by isReverseY.
    EXPECT_NEAR(v->transform()->localPosition().y, -15 * 0.2f / 0.15f, 1e-4f);
}

TEST_F(ScreenEffectsTest, GaussBlurPingPongsTwicePerIterationAtTheReducedSize) {
    // Records the calls instead of drawing, so the test can count the passes.
    engine::NullDevice device;
    engine::RenderDevice::SetCurrent(&device);
    engine::FrameRenderer::Ensure();
    SetScreen(64, 48);
    auto* camGo = Make("Camera");
    camGo->AddComponent<engine::Camera>();
    auto* blur = camGo->AddComponent<hall::GaussBlur>();
    auto material = engine::Material::Create(hall::GaussBlurShader());
    blur->_Material = material;
    blur->BlurRadius = 2.5f;
    Frames();
    auto blits = device.CallsOf(engine::RecordedCall::Kind::Blit);
    ASSERT_EQ(blits.size(), 8u);  // copy in, 3 x 2 passes, copy out
    int withMaterial = 0;
    // Only the blur passes use the material; the copies in and out go without it.
    for (auto* b : blits) withMaterial += b->material == material.get();
    EXPECT_EQ(withMaterial, 6);
    // The default reduction shifts the size right by two bits: 64 becomes 16 and 48 becomes 12.
    EXPECT_EQ(blits[1]->target->width(), 16);
    EXPECT_EQ(blits[1]->target->height(), 12);
    EXPECT_EQ(blits.back()->target, nullptr);  // the camera's picture
    EXPECT_EQ(material->GetFloat("_BlurRadius"), 2.5f);

    blur->iteration = 0;
    blur->downSample = 40;  // beyond the size's bits: one pixel
    Frames();
    blits = device.CallsOf(engine::RecordedCall::Kind::Blit);
    // Without iterations the copy in and the copy out remain. The count is 2 and not 10, so the
    // record covers the last frame only.
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0]->target->width(), 1);

    blur->_Material = nullptr;  // no material: the picture passes unchanged
    Frames();
    blits = device.CallsOf(engine::RecordedCall::Kind::Blit);
    // With no material the reduced textures are skipped too, leaving one direct copy.
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->material, nullptr);
}

}  // namespace

namespace {

// A camera shaken through the scripts' facade moves what it sees and comes back to rest.
TEST_F(ScreenEffectsTest, ShakingTheCameraMovesItsViewAndReturnsItToRest) {
    auto* camGo = Make("UICamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(320);
    camGo->transform()->set_position({568, 320, -100});
    // The world point under one fixed pixel is compared instead of the transform, so the test also
    // covers that the shake reaches the camera's view.
    const Vector3 rest = cam->ScreenToWorldPoint({100, 100, 0});
    hall::TALMOREX_TweenChain::ShakePosition(camGo->transform(), 0.5f, 12.0f, 10, 90, false);
    bool moved = false;
    // 20 frames are a third of a second, inside the half second of the shake. One frame off by
    // more than 0.5 is enough, since the shake may pass close to rest in any single frame.
    for (int i = 0; i < 20; ++i) {
        Frames();
        const Vector3 p = cam->ScreenToWorldPoint({100, 100, 0});
        moved = moved || std::fabs(p.x - rest.x) > 0.5f || std::fabs(p.y - rest.y) > 0.5f;
    }
    EXPECT_TRUE(moved);
    // Brings the total to 40 frames, or 0.67 seconds, which is past the end of the shake.
    Frames(20);
    const Vector3 after = cam->ScreenToWorldPoint({100, 100, 0});
    EXPECT_NEAR(after.x, rest.x, 1e-3f);
    EXPECT_NEAR(after.y, rest.y, 1e-3f);
}

}  // namespace
