#include "framework/launch.h"

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "host_fixture.h"

using hall::Launch;
using HallFramework::Main;

namespace {

struct FakeAnimator : engine::Behaviour {};

class LaunchTest : public HostFixture {
protected:
    void TearDown() override {
        Launch::isAnimator = {};
        HostFixture::TearDown();
    }
};

TEST_F(LaunchTest, SplashFrameThenHostObjectsThenFade) {
    std::vector<std::string> calls;
    services.platform.clientInit = [&] { calls.push_back("Client.Init"); };
    services.loader.gameManagerStart = [&] { calls.push_back("GameManager.Start"); };
    InstallServices();
    Launch::isAnimator = [](engine::Component& c) { return dynamic_cast<FakeAnimator*>(&c) != nullptr; };

    auto mainObject = engine::GameObject::Create("Main");
    mainObject->SetActive(false);
    mainObject->AddComponent<Main>();
    auto manager = engine::GameObject::Create("GameManager");
    manager->SetActive(false);
    auto pic = engine::GameObject::Create("MainPic");
    pic->SetActive(false);
    auto bg = engine::GameObject::Create("FadeBg");
    auto* graphic = bg->AddComponent<engine::ui::Graphic>();
    auto animated = engine::GameObject::Create("Glow");
    animated->transform()->SetParent(bg->transform());
    animated->AddComponent<FakeAnimator>();

    engine::Input::set_multiTouchEnabled(true);
    auto launchObject = engine::GameObject::Create("Launch");
    auto* launch = launchObject->AddComponent<Launch>();
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    launch->Main = mainObject;
    launch->GameManager = manager;
    launch->MainPic = pic;
    launch->FadeBg = bg;

    engine::Player::Current().Step(0.1f);
    // The splash showed for this frame; at its end the host objects came on and Main was created.
    EXPECT_FALSE(pic->activeSelf());
    EXPECT_TRUE(mainObject->activeSelf());
    EXPECT_TRUE(manager->activeSelf());
    EXPECT_TRUE(Main::Inst);
    EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, 1);  // the fade starts at the splash frame's end
    EXPECT_FALSE(animated->activeSelf());
    EXPECT_TRUE(calls.empty());

    engine::Player::Current().Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Client.Init", "GameManager.Start"}));
}

TEST_F(LaunchTest, TheBackgroundsGraphicsFadeOnUnscaledTime) {
    auto bg = engine::GameObject::Create("FadeBg");
    auto* graphic = bg->AddComponent<engine::ui::Graphic>();
    auto launchObject = engine::GameObject::Create("Launch");
    launchObject->AddComponent<Launch>()->FadeBg = bg;
    engine::Time::set_timeScale(0);
    Frames(1);  // the splash frame; the fade starts at its end
    EXPECT_FLOAT_EQ(graphic->canvasRendererColor().a, 1);
    engine::Player::Current().Step(0.75f);
    EXPECT_NEAR(graphic->canvasRendererColor().a, 0.5f, 1e-5f);
}

TEST_F(LaunchTest, MissingFieldsAreSkipped) {
    auto launchObject = engine::GameObject::Create("Launch");
    launchObject->AddComponent<Launch>();
    Frames(2);
    EXPECT_FALSE(Main::Inst);
}

}  // namespace
