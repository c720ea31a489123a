// Graphic cross-fades: a canvas-renderer colour advanced each frame in the UI phase.
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

using engine::Color;
using engine::GameObject;
using engine::Player;
using engine::Time;
using engine::ui::Graphic;

namespace {

// A concrete drawing element, as an image would be.
class TestImage : public Graphic {};

// Each test starts with a new active panel holding one TestImage. The raw graphic pointer is
// borrowed from go, so it is good only as long as the panel and its component exist.
class GraphicTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        Player::ResetForTests();
        go = GameObject::Create("Panel");
        graphic = go->AddComponent<TestImage>();
    }
    // Steps the player n times by dt seconds. A quarter second is exact in binary, so two default
    // frames make exactly 0.5 s and four make 1 s with no rounding drift.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) Player::Current().Step(dt);
    }
    std::shared_ptr<GameObject> go;
    Graphic* graphic = nullptr;
};

TEST_F(GraphicTest, AlphaFadeIgnoringTimeScaleRunsWhileTimeIsStopped) {
    Time::set_timeScale(0);
    graphic->set_color(Color(1, 0.5f, 0.5f, 0.8f));
    // The last argument makes the fade run on unscaled time. From alpha 1 towards 0 over 1 s, two
    // frames reach 1 - 0.5 = 0.5 even though the time scale is 0.
    graphic->CrossFadeAlpha(0, 1.0f, true);
    Frames(2);
    EXPECT_NEAR(graphic->canvasRendererColor().a, 0.5f, 1e-5f);
    // Only the canvas renderer fades: the colour stays and multiplies it.
    EXPECT_EQ(graphic->color(), Color(1, 0.5f, 0.5f, 0.8f));
    // The rendered alpha is the product of both colours: 0.8 * 0.5 = 0.4. Green stays 0.5 because
    // an alpha fade leaves the renderer's other channels at 1.
    EXPECT_NEAR(graphic->renderedColor().a, 0.4f, 1e-5f);
    EXPECT_NEAR(graphic->renderedColor().g, 0.5f, 1e-5f);
    // That makes 1.25 s in total, past the end, so the value must land on exactly 0 without
    // overshooting and the fade must be gone.
    Frames(3);
    EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, 0);
    EXPECT_FALSE(graphic->fading());
}

TEST_F(GraphicTest, ScaledFadeFollowsTheTimeScale) {
    Time::set_timeScale(0);
    graphic->CrossFadeAlpha(0, 1.0f, false);
    Frames(2);
    EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, 1);
    // The two stopped frames must add nothing to the fade's elapsed time, or the next frame would
    // land below one half.
    Time::set_timeScale(2);
    Frames(1);  // 0.5 s of scaled time
    EXPECT_NEAR(graphic->canvasRendererColor().a, 0.5f, 1e-5f);
}

TEST_F(GraphicTest, ColourFadeWithOrWithoutAlpha) {
    struct Case {
        bool useAlpha;
        Color halfway;
    };
    // White fading to (0, 1, 0, 0) has red and blue at 0.5 halfway. Alpha follows to 0.5 only with
    // useAlpha and otherwise stays 1. Green starts and ends at 1, so it is not compared.
    for (const Case& c : {Case{false, Color(0.5f, 1, 0.5f, 1)}, Case{true, Color(0.5f, 1, 0.5f, 0.5f)}}) {
        // The previous case leaves the renderer at the target colour, and a fade starts from the
        // current value, so white has to be restored first.
        graphic->set_canvasRendererColor(Color::white());
        graphic->CrossFadeColor(Color(0, 1, 0, 0), 1.0f, true, c.useAlpha);
        Frames(2);
        const Color got = graphic->canvasRendererColor();
        EXPECT_NEAR(got.r, c.halfway.r, 1e-5f) << c.useAlpha;
        EXPECT_NEAR(got.b, c.halfway.b, 1e-5f) << c.useAlpha;
        EXPECT_NEAR(got.a, c.halfway.a, 1e-5f) << c.useAlpha;
        Frames(3);
        EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, c.useAlpha ? 0.0f : 1.0f);
    }
}

TEST_F(GraphicTest, LaterFadeReplacesEarlierOne) {
    graphic->CrossFadeAlpha(0, 1.0f, true);
    Frames(2);  // alpha 0.5
    // The new fade starts from the current 0.5, not from 1 or 0. One frame is half of its 0.5 s,
    // giving 0.5 + 0.5 * 0.5 = 0.75.
    graphic->CrossFadeAlpha(1, 0.5f, true);
    Frames(1);
    EXPECT_NEAR(graphic->canvasRendererColor().a, 0.75f, 1e-5f);
    // These frames also run past the end of the first fade, which would have pulled alpha to 0 had
    // it still been alive.
    Frames(4);
    EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, 1);
}

TEST_F(GraphicTest, InactiveObjectTakesTheEndAtOnceAndDeactivationStopsAFade) {
    go->SetActive(false);
    graphic->CrossFadeAlpha(0.2f, 1.0f, true);
    EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, 0.2f);
    EXPECT_FALSE(graphic->fading());

    go->SetActive(true);
    graphic->CrossFadeAlpha(1, 1.0f, true);
    Frames(2);  // alpha 0.6
    // The fade stands at 0.2 + 0.8 * 0.5 = 0.6. Four frames while inactive and four after
    // reactivation must not move it: deactivation drops the fade and does not merely pause it.
    go->SetActive(false);
    Frames(4);
    go->SetActive(true);
    Frames(4);
    EXPECT_NEAR(graphic->canvasRendererColor().a, 0.6f, 1e-5f);
}

TEST_F(GraphicTest, ZeroDurationAndDestroyedGraphics) {
    // With no duration the end value is applied inside the call, before any frame has run.
    graphic->CrossFadeAlpha(0.3f, 0, true);
    EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, 0.3f);

    auto other = GameObject::Create("Other");
    auto* fading = other->AddComponent<TestImage>();
    fading->CrossFadeAlpha(0, 1.0f, true);
    Frames(1);
    // The fade is a quarter done here, so it is still listed when its graphic goes. Reaching the
    // end of the test without a crash is the check.
    engine::Object::DestroyImmediate(other.get());
    Frames(2);  // the fade list lets go of the destroyed graphic
    SUCCEED();
}

TEST_F(GraphicTest, RegisteredByNameWithColourField) {
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find("Graphic");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsSubclassOf("Behaviour"));
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(go->transform());
    child->AddComponent<TestImage>();
    auto hidden = GameObject::Create("Hidden");
    hidden->transform()->SetParent(go->transform());
    hidden->AddComponent<TestImage>();
    hidden->SetActive(false);
    // The lookup by base type name finds the derived TestImage. It counts the panel and the active
    // child but leaves out the inactive one, which the call with true includes.
    EXPECT_EQ(go->GetComponentsInChildren("Graphic").size(), 2u);
    EXPECT_EQ(go->GetComponentsInChildren<Graphic>(true).size(), 3u);

    const engine::FieldInfo* color = info->FindField("color");
    ASSERT_NE(color, nullptr);
    color->set(*graphic, engine::Variant(Color(0, 0, 1, 1)));
    EXPECT_EQ(graphic->color(), Color(0, 0, 1, 1));
}

}  // namespace
