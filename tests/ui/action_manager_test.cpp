// The scripts' one-call actions: tweens with the library's defaults and completion callbacks,
// pausing by target, making a subtree appear, buttons, images and the device.
#include "ui/action_manager.h"

#include "engine/device/handheld.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/main_host.h"
#include "tests/ui/tween_facade_fixture.h"

using engine::Color;

namespace {

class ActionManagerTest : public TweenFacadeTest {
protected:
    void SetUp() override {
        TweenFacadeTest::SetUp();
        mover = Make("Mover");
        image = mover->AddComponent<engine::ui::Image>();
        Run("am = ActionManager.inst");
    }
    std::shared_ptr<engine::GameObject> mover;
    engine::ui::Image* image = nullptr;
};

TEST_F(ActionManagerTest, TweensEaseOutQuadAndCallBackWithNoArguments) {
    Run(R"(am:MoveTo(obj("Mover"), Vector3.New(4, 0, 0), 1, function(...) note("moved " .. select("#", ...)) end))");
    Frames(2);
    EXPECT_NEAR(mover->transform()->localPosition().x, 3, 1e-4f);  // out-quad: 0.75 at half time
    Frames(2);
    EXPECT_EQ(Log(), "moved 0");
    EXPECT_FLOAT_EQ(mover->transform()->localPosition().x, 4);

    Run(R"(am:ScaleTo(obj("Mover"), Vector3.New(2, 2, 2), 0.5, nil))");
    Frames(2);
    EXPECT_FLOAT_EQ(mover->transform()->localScale().y, 2);
}

TEST_F(ActionManagerTest, NilObjectDoesNothing) {
    Run(R"(
        am:MoveTo(nil, Vector3.New(1, 0, 0), 0, function() note("x") end)
        am:ScaleTo(nil, Vector3.New(1, 0, 0), 0, function() note("x") end)
        am:FadeTo(nil, 1, 0, function() note("x") end)
        am:RotateTo(nil, Vector3.New(1, 0, 0), 0, function() note("x") end)
        am:Pause(nil)
    )");
    Frames(2);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 0u);
}

TEST_F(ActionManagerTest, FadeUsesTheOpacityAsTheAlpha) {
    image->set_color(Color(1, 1, 1, 0));
    Run(R"(am:FadeTo(obj("Mover"), 1, 1, function() note("faded") end))");
    Frames(4);
    EXPECT_FLOAT_EQ(image->color().a, 1);
    Run(R"(am:FadeTo(obj("Mover"), 255, 1, nil))");
    Frames(4);
    EXPECT_FLOAT_EQ(image->color().a, 255);
    // Without a graphic: nothing changes, the callback still comes.
    Make("Bare");
    Run(R"(am:FadeTo(obj("Bare"), 0, 0.5, function() note("bare") end))");
    Frames(2);
    EXPECT_EQ(Log(), "faded,bare");
}

TEST_F(ActionManagerTest, RotateAddsAboutTheOwnAxes) {
    Run(R"(
        am:RotateTo(obj("Mover"), Vector3.New(0, 0, 90), 1, nil)
        am:RotateTo(obj("Mover"), Vector3.New(0, 0, 90), 1, nil)
    )");
    Frames(4);
    EXPECT_NEAR(mover->transform()->localEulerAngles().z, 180, 1e-2f);
}

TEST_F(ActionManagerTest, PauseStopsMovesButNotFades) {
    image->set_color(Color(1, 1, 1, 0));
    Run(R"(
        am:MoveTo(obj("Mover"), Vector3.New(4, 0, 0), 1, nil)
        am:FadeTo(obj("Mover"), 1, 1, nil)
    )");
    Frames(1);
    float x = mover->transform()->localPosition().x;
    Run(R"(am:Pause(obj("Mover")))");
    Frames(3);
    EXPECT_EQ(mover->transform()->localPosition().x, x);
    EXPECT_FLOAT_EQ(image->color().a, 1);
}

TEST_F(ActionManagerTest, UIFadeOutCallsBackFirstThenMakesTheSubtreeAppear) {
    auto host = Make("Main");
    host->AddComponent<HallFramework::Main>();
    auto ui = Make("Ui", host.get());
    auto shop = Make("Shop", ui.get());
    auto* shopImage = shop->AddComponent<engine::ui::Image>();
    auto* inner = Make("Inner", shop.get())->AddComponent<engine::ui::Image>();
    Run(R"(am:UIFadeOut("Ui/Missing", 1, function() note("cb") end))");
    EXPECT_EQ(Log(), "cb");
    // The callback runs before any graphic changes: here it hides the subtree's inner image,
    // which the passes then skip.
    Run(R"(am:UIFadeOut("Ui/Shop", 1, function() obj("Main"):Find("Ui/Shop/Inner").gameObject:SetActive(false) note("cb2") end))");
    EXPECT_EQ(Log(), "cb,cb2");
    EXPECT_FLOAT_EQ(inner->canvasRendererColor().a, 1);
    inner->gameObject()->SetActive(true);
    Run(R"(am:UIFadeOut("Ui/Shop", 1, nil))");
    EXPECT_FLOAT_EQ(shopImage->canvasRendererColor().a, 0);  // transparent at once
    Frames(2);
    EXPECT_NEAR(inner->canvasRendererColor().a, 0.75f, 1e-4f);  // on unscaled time towards 1.5
    Frames(2);
    EXPECT_FLOAT_EQ(inner->canvasRendererColor().a, 1.5f);
    Run(R"(am:UIFadeOut("Ui/Shop", 1))");  // no callback: fine
    HallFramework::Main::Inst = {};
}

TEST_F(ActionManagerTest, ButtonsImagesBatteryAndVibration) {
    auto* button = mover->AddComponent<engine::ui::Button>();
    button->set_interactable(false);
    Run(R"(am:SetBtnEnable(obj("Mover")))");
    EXPECT_TRUE(button->interactable());
    Run(R"(am:SetBtnEnable(obj("Mover"), false) am:SetBtnCompEnable(obj("Mover"), false))");
    EXPECT_FALSE(button->interactable());
    EXPECT_FALSE(button->enabled());
    Run(R"(am:SetBtnCompEnable(obj("Mover")))");
    EXPECT_TRUE(button->enabled());
    Make("NoButton");
    Run(R"(am:SetBtnEnable(obj("NoButton"), false) am:SetBtnCompEnable(obj("NoButton"), false))");

    Run(R"(am:SetAlpha(obj("Mover"):GetComponent("Image"), 0.5, 0.25, 1, 0.75))");
    EXPECT_EQ(image->color(), Color(0.5f, 0.25f, 1, 0.75f));
    EXPECT_NE(ErrorOf("am:SetAlpha(nil, 1, 1, 1, 1)").find("img is nil"), std::string::npos);

    EXPECT_EQ(Eval("am:GetBattery()"), "1");
    int before = engine::Handheld::VibrationCount();
    Run("am:PlayShakeEff()");
    EXPECT_EQ(engine::Handheld::VibrationCount(), before + 1);
    // Further instances behave the same.
    Run(R"(ActionManager.New():SetBtnCompEnable(obj("Mover"), false))");
    EXPECT_FALSE(button->enabled());
}

}  // namespace
