// The visual effects drawn through the GL device on the software rasteriser, against golden
// pictures: the camera blur, the tutorial mask's holes, a coin burst and a tween sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/asset_types.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "packages/tween/graphic_shortcuts.h"
#include "packages/tween/sequence.h"
#include "packages/tween/transform_shortcuts.h"
#include "packages/tween/tween_defaults.h"
#include "packages/tween/tween_manager.h"
#include "tests/engine/ui/rect_placement.h"
#include "tests/golden/golden.h"
#include "ui/effect_shaders.h"
#include "ui/gauss_blur.h"
#include "ui/guide_layer.h"
#include "ui/hall_coin_effect.h"
#include "ui/ui_registration.h"

namespace {

using namespace engine;
using namespace engine::ui;
using ui_test::Place;

// Each test builds a small scene in code, steps a headless renderer a fixed number of frames and
// compares the picture with a named golden one. The pictures repeat because sizes, settings, step
// counts and the random seed are all fixed, so changing one of them can change the picture.
// Canvases and the camera are held in keep until TearDown, which stops the tweens first. Some
// tests step one frame before using positions, since the layout is not settled until then.
#define REQUIRE_GL(r) ASSERT_TRUE((r).ok()) << (r).error()

// A 32 x 32 disc: gold with a darker rim, clear outside.
std::shared_ptr<Sprite> CoinSprite() {
    auto t = std::make_shared<Texture2D>(32, 32);
    std::vector<Color32> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The centre is 15.5 because the pixels run from 0 to 31. Pixel (15, 15) is 0.7 away
            // and gold, (29, 15) is 13.5 away and rim, and the corner (0, 0) is 21.9 away and
            // clear.
            const float d = std::hypot(x - 15.5f, y - 15.5f);
            px[static_cast<std::size_t>(y * 32 + x)] = d < 12   ? Color32(250, 205, 40, 255)
                                                       : d < 15 ? Color32(190, 120, 20, 255)
                                                                : Color32(0, 0, 0, 0);
        }
    t->SetPixels32(px);
    // The pivot is the middle of the disc, so a coin is placed and scaled about its centre.
    return Sprite::Create(t, {0, 0, 32, 32}, {0.5f, 0.5f});
}

class EffectsGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        // Defaults changed by an earlier test would alter the easing, and with it the pictures.
        tween::TweenDefaults::ResetForTests();
        engine::ui::RegisterUiTypes();  // coins are cloned with their images
        hall::RegisterHallUiTypes();
    }
    void TearDown() override {
        // Tweens are killed before their targets are released, so none is left pointing at a
        // destroyed object.
        tween::TweenManager::Instance().KillAll();
        keep.clear();
    }
    Canvas* NewCanvas(const char* name = "Canvas") {
        auto go = GameObject::Create(name);
        // The caller gets only a raw pointer, so keep holds the object for the rest of the test.
        keep.push_back(go);
        return go->AddComponent<Canvas>();
    }
    Image* Box(Transform* parent, float x, float y, float w, float h, Color c) {
        auto* img = Place(parent, "Box", x, y, w, h)->AddComponent<Image>();
        img->set_color(c);
        return img;
    }
    Text* Label(Transform* parent, float x, float y, float w, float h, const std::string& s, int size) {
        auto* t = Place(parent, "Label", x, y, w, h)->AddComponent<Text>();
        t->set_text(s);
        t->set_fontSize(size);
        t->set_color(Color::white());
        t->set_alignment(TextAnchor::MiddleCenter);
        return t;
    }
    // A small hall panel: a title bar, three game tiles with names and a coin counter.
    void SmallUi(Transform* c, float w, float h) {
        // The background comes first because later siblings are drawn over earlier ones.
        Box(c, 0, 0, w, h, Color(0.16f, 0.2f, 0.32f, 1));
        Box(c, 0, h - 44, w, 44, Color(0.55f, 0.12f, 0.2f, 1));
        Label(c, 0, h - 44, w, 44, "Lucky Hall", 26);
        const Color tiles[3] = {{0.95f, 0.7f, 0.15f, 1}, {0.2f, 0.7f, 0.45f, 1}, {0.3f, 0.55f, 0.95f, 1}};
        const char* names[3] = {"Fish", "Slots", "Dice"};
        for (int i = 0; i < 3; ++i) {
            // For w = 320 the step is 288 / 3 = 96, so the tiles start at 16, 112 and 208. Each is
            // 84 wide, which leaves a gap of 12.
            const float x = 16 + i * (w - 32) / 3;
            Box(c, x, 60, (w - 32) / 3 - 12, h - 130, tiles[i]);
            Label(c, x, 66, (w - 32) / 3 - 12, 30, names[i], 20);
        }
        Label(c, 0, 10, w, 40, "12,345,678", 22);
    }
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(EffectsGoldenTest, CameraBlurOverASmallUi) {
    golden::HeadlessRenderer r(320, 240);
    // Ends the test with the renderer's own error if it could not be set up.
    REQUIRE_GL(r);
    auto camGo = GameObject::Create("UICamera");
    keep.push_back(camGo);
    auto* cam = camGo->AddComponent<Camera>();
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor({0, 0, 0, 1});
    Canvas* canvas = NewCanvas();
    // The blur sits on the camera's object, so the canvas has to be drawn through that camera for
    // the blur to reach it.
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    SmallUi(canvas->transform(), 320, 240);
    auto* blur = camGo->AddComponent<hall::GaussBlur>();
    blur->_Material = Material::Create(hall::GaussBlurShader());
    blur->downSample = 1;
    blur->iteration = 2;
    blur->BlurRadius = 1.5f;
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "effect_blur"));
}

TEST_F(EffectsGoldenTest, GuideLayerHolesOverASmallUi) {
    golden::HeadlessRenderer r(320, 240);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas();
    SmallUi(canvas->transform(), 320, 240);
    auto guideMaterial = Material::Create(hall::GuideLayerShader());
    auto mask = [&](float x, float w) {
        auto* img = Box(canvas->transform(), x, 0, w, 240, Color(0, 0, 0, 0.7f));
        // Both masks share one material, so the picture also shows that each keeps its own hole.
        img->set_material(guideMaterial);
        return img->gameObject()->AddComponent<hall::GuideLayer>();
    };
    // The halves meet at 160 without overlapping; an overlap would show as a darker strip.
    auto* left = mask(0, 160);
    auto* right = mask(160, 160);
    r.Step(1);  // the canvas takes the screen's size: world points are pixels from then on
    // Left half: a circle around the Fish tile; right half: a rounded rectangle around Dice.
    left->SetCircleShape(60, 120, 44);
    // The point is given for the whole screen, not from the mask's own corner: 262 lies inside
    // this mask's span of 160 to 320.
    right->SetRectangleShape(262, 110, 84, 120, 16);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "effect_guide_layer"));
}

TEST_F(EffectsGoldenTest, GuideLayerThreeCircles) {
    golden::HeadlessRenderer r(320, 240);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas();
    SmallUi(canvas->transform(), 320, 240);
    auto* img = Box(canvas->transform(), 0, 0, 320, 240, Color(0, 0, 0, 0.7f));
    img->set_material(Material::Create(hall::GuideLayerShader()));
    auto* guide = img->gameObject()->AddComponent<hall::GuideLayer>();
    r.Step(1);
    // Three groups of x, y and radius. The circles span 30 to 90, 122 to 198 and 238 to 286
    // across, so the holes stay apart.
    guide->SetMultiCircle(60, 110, 30, 160, 110, 38, 262, 110, 24);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "effect_guide_layer_multi"));
}

TEST_F(EffectsGoldenTest, CoinBurstAtAFixedFrame) {
    golden::HeadlessRenderer r(320, 240);
    REQUIRE_GL(r);
    // Seeded before the effect starts, so the random parts of the burst come out the same in each
    // run.
    Random::InitState(11);
    Canvas* canvas = NewCanvas();
    Box(canvas->transform(), 0, 0, 320, 240, Color(0.12f, 0.1f, 0.16f, 1));
    auto* base = Place(canvas->transform(), "Base", 40, 30, 10, 10);
    auto* aim = Place(canvas->transform(), "Aim", 270, 200, 10, 10);
    Box(aim->transform(), 0, 0, 10, 10, Color(0.9f, 0.9f, 0.9f, 1));
    auto* holder = Place(canvas->transform(), "Templates", 0, 0, 1, 1);
    // The inactive holder keeps the template itself from being drawn or run. The coin's own active
    // flag stays on, so copies placed elsewhere can show.
    holder->SetActive(false);
    auto* coin = Place(holder->transform(), "Coin", 0, 0, 24, 24);
    coin->AddComponent<Image>()->set_sprite(CoinSprite());
    auto* motion = coin->AddComponent<hall::Hall_CoinMotion>();
    motion->_scale1 = {0.4f, 0.4f, 1};
    motion->_scale2 = {1, 1, 1};
    motion->_scale3 = {0.6f, 0.6f, 1};
    motion->_expandSpeed = 3;
    motion->_expandLenghtMin = 40;
    motion->_expandLenghtMax = 90;
    motion->_moveSpeed = 1.5f;
    auto* effectGo = Place(canvas->transform(), "Effect", 0, 0, 320, 240);
    auto* effect = effectGo->AddComponent<hall::HallCoinEffect>();
    effect->coinTemplate = coin;
    effect->baseNode = base->transform();
    effect->aimNode = aim->transform();
    // Called last, once the template and both nodes are set.
    effect->ActiveEffect(12, 0.05f, nullptr);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(60), "effect_coin_burst"));  // 1 s in: coins out, in flight and arriving
}

// One sequence (move, then a scale joined with a colour change, then a rotation after a gap)
// sampled at three times of its timeline.
TEST_F(EffectsGoldenTest, SequenceSampledAtThreeTimes) {
    golden::HeadlessRenderer r(240, 120);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas();
    Box(canvas->transform(), 0, 0, 240, 120, Color(0.92f, 0.92f, 0.88f, 1));
    auto* box = Box(canvas->transform(), 20, 40, 40, 40, Color(0.2f, 0.4f, 0.9f, 1));
    Transform* t = box->transform();
    r.Step(1);  // laid out: local positions hold from here on
    auto seq = tween::MakeSequence();
    // The target is worked out from the current local position, which is why the frame above comes
    // first. The box ends 100 to the right of where it was laid out.
    auto move = tween::DOLocalMove(*t, t->localPosition() + Vector3(100, 0, 0), 1);
    move->SetEase(tween::Ease::OutQuad);
    seq->Append(move);
    auto grow = tween::DOScale(*t, {1.5f, 0.6f, 1}, 0.5f);
    seq->Append(grow);
    // Join starts together with the tween appended last, so colour and scale both run from 1 to
    // 1.5 s.
    seq->Join(tween::DOColor(*box, Color(0.9f, 0.3f, 0.2f, 1), 0.5f));
    seq->AppendInterval(0.25f);
    auto spin = tween::DOLocalRotate(*t, {0, 0, 45}, 0.5f);
    spin->SetEase(tween::Ease::Linear);
    // After the gap from 1.5 to 1.75 s, the turn runs until 2.25 s.
    seq->Append(spin);
    seq->SetEase(tween::Ease::Linear);  // the timeline as it stands, so each sample shows one step
    // Paused before the next step, so rendering frames does not advance the timeline; only Goto
    // moves it.
    seq->Pause();
    struct Sample {
        float time;
        const char* name;
    } samples[] = {{0.5f, "effect_sequence_0_5"}, {1.25f, "effect_sequence_1_25"}, {2.0f, "effect_sequence_2_0"}};
    for (const auto& s : samples) {
        // At 0.5 s the move is half through and OutQuad gives 0.75, or 75 of the 100. 1.25 s is
        // midway through the scale and colour. At 2.0 s the linear turn is at half of 45, or 22.5
        // degrees. Passing false leaves the sequence paused, so both steps draw the same moment.
        seq->Goto(s.time, false);
        EXPECT_TRUE(golden::MatchesGolden(r.Step(2), s.name)) << s.time;
    }
}

}  // namespace
