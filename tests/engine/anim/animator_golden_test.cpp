// An animated sprite drawn through the GL device on the software rasteriser: one clip swaps the
// image's picture, moves, turns and fades it; three fixed times against golden pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/assets/asset_types.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/anim/animator_fixture.h"
#include "tests/engine/ui/rect_placement.h"
#include "tests/golden/golden.h"

namespace {

using namespace engine;

// 32 x 32 frames: a disc, a square and a triangle, each in its own colour, clear around.
std::shared_ptr<Sprite> Frame(int shape) {
    auto t = std::make_shared<Texture2D>(32, 32);
    std::vector<Color32> px(32 * 32);
    const Color32 colours[3] = {{230, 60, 50, 255}, {60, 180, 90, 255}, {60, 90, 220, 255}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool in = false;
            // 15.5 is the middle of the pixel indices 0 to 31, which keeps the disc symmetrical.
            if (shape == 0) in = std::hypot(x - 15.5f, y - 15.5f) < 14;
            if (shape == 1) in = x >= 4 && x < 28 && y >= 4 && y < 28;
            // The half-width shrinks as y grows: 13 at y = 3, which fills x from 3 to 28, and 1 at
            // y = 27, which leaves x = 15 and 16. The three shapes differ in outline as well as
            // colour, so a wrong frame shows in the picture even when the sprite is turned and
            // faded.
            if (shape == 2) in = y >= 3 && y < 29 && std::abs(x - 15.5f) < (29 - y) * 0.5f;
            px[static_cast<std::size_t>(y * 32 + x)] = in ? colours[shape] : Color32(0, 0, 0, 0);
        }
    t->SetPixels32(px);
    return Sprite::Create(t, {0, 0, 32, 32}, {0.5f, 0.5f});
}

class AnimatorGoldenTest : public anim_test::AnimatorTest {
protected:
    void SetUp() override {
        // The base set-up resets the player and registers the animation types; the UI types needed
        // by Image and RectTransform are added after it.
        AnimatorTest::SetUp();
        ui::RegisterUiTypes();
    }
};

TEST_F(AnimatorGoldenTest, AnimatedSpriteAtThreeTimes) {
    golden::HeadlessRenderer r(240, 120);
    ASSERT_TRUE(r.ok()) << r.error();
    // The keys "pics/f0" to "pics/f2" match the archive and asset names in the clip below, and
    // must exist before the controller is set.
    for (int i = 0; i < 3; ++i) resolver.assets["pics/f" + std::to_string(i)] = Frame(i);
    Clip("walk", R"({"length": 1, "loop": true,
        "sprites": [{"type": "Image", "property": "sprite", "keys": [
            {"time": 0, "sprite": {"archive": "pics", "asset": "f0"}},
            {"time": 0.33, "sprite": {"archive": "pics", "asset": "f1"}},
            {"time": 0.66, "sprite": {"archive": "pics", "asset": "f2"}}]}],
        "curves": [
            {"type": "RectTransform", "property": "anchoredPosition.x", "keys": [[0, 30], [1, 210]]},
            {"type": "Transform", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 90]]},
            {"type": "Image", "property": "color.a", "keys": [[0, 1], [1, 0.3]]}]})");
    auto canvasGo = GameObject::Create("Canvas");
    keep.push_back(canvasGo);
    auto* canvas = canvasGo->AddComponent<ui::Canvas>();
    auto* back = ui_test::Place(canvas->transform(), "Back", 0, 0, 240, 120)->AddComponent<ui::Image>();
    // An opaque backdrop gives the walker's falling alpha something to blend with.
    back->set_color(Color(0.92f, 0.92f, 0.88f, 1));
    GameObject* walker = ui_test::Place(canvas->transform(), "Walker", 14, 28, 64, 64);
    walker->AddComponent<ui::Image>();
    auto* a = walker->AddComponent<Animator>();
    a->set_runtimeAnimatorController(AnimatorController::Parse(
        R"({"layers": [{"states": [{"name": "Walk", "clip": {"archive": "ab", "asset": "walk"}}]}]})",
        "walker.controller.json"));
    // 10, 30 and 50 frames of 1/60 s: one sample per picture.
    struct Sample {
        int frames;
        // These are steps added to the running time, not totals. They stop at 10/60, 30/60 and
        // 50/60 s, which fall in the key spans of f0, f1 and f2. On the straight curves that puts
        // x at 60, 120 and 180, the turn at 15, 45 and 75 degrees, and alpha near 0.88, 0.65 and
        // 0.42.
        const char* name;
    } samples[] = {{10, "anim_sprite_0_17"}, {20, "anim_sprite_0_50"}, {20, "anim_sprite_0_83"}};
    // The samples depend on their order, because each one continues from where the previous one
    // left the player.
    for (const auto& s : samples) EXPECT_TRUE(golden::MatchesGolden(r.Step(s.frames), s.name)) << s.name;
    // The tolerance allows for rounding in fifty added steps of 1/60, which is not exact in
    // binary.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 50.0f / 60, 1e-4f);
}

}  // namespace
