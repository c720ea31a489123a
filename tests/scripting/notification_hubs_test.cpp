#include "scripting/notification_hubs.h"

#include <gtest/gtest.h>

#include "binding/state.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "framework/loader_services.h"
#include "framework/message_center.h"
#include "scripting/loader_bindings.h"
#include "scripting/support_screen_rotate.h"

using namespace hall;
using engine::Screen;
using engine::ScreenOrientation;

namespace {

class HubTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Screen::ResetForTests();
        engine::Input::ResetForTests();
        TALMOREX_NotificationToLua::ResetForTests();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
        hall::ConnectLoaderToScriptHost();
    }
    void TearDown() override {
        TALMOREX_NotificationToLua::ResetForTests();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
    }
    HallFramework::ScriptServices scripts = hall::ScriptHostServices();
    HallFramework::LoaderServices loader = HallFramework::LoaderHostServices();
};

}  // namespace

TEST_F(HubTest, HostRaisersReachOnlyAssignedFields) {
    scripts.raisePause();  // nobody listens: nothing happens
    int pauses = 0, resumes = 0;
    TALMOREX_NotificationToLua::OnPause = TALMOREX_NotificationToLua::DelegateOnPause([&] { ++pauses; });
    TALMOREX_NotificationToLua::OnResume += TALMOREX_NotificationToLua::DelegateOnResume([&] { ++resumes; });
    scripts.raisePause();
    scripts.raiseResume();
    scripts.raiseMenuBack();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);

    // Every game hub field starts empty and raising it is harmless.
    BY_NotificationToLua::FishInScreen(7);
    QMR::CallLuaFunc::PlayAudioEffect("LineShow");
    DGS_NotificationToLua::OnChangeToRoomCamera();
    DDS_NotificationToLua::OnEmptyTriggerEnterCallback(1, 2, 3);
    EXPECT_FALSE(BY_NotificationToLua::FishInScreen);
}

TEST_F(HubTest, SocketMessagesWaitForTheScriptsHandler) {
    using HallFramework::TALMOREX_MessageCenter;
    TALMOREX_MessageCenter::Post("Socket", {std::string("early")});
    loader.dealMessage();
    lua::State state;
    state.DoString("got = {} function onSocket(name, n) got[#got + 1] = name .. n end");
    TALMOREX_NotificationToLua::OnSocketMessage = state.GetFunction("onSocket");
    TALMOREX_MessageCenter::Post("Socket", {std::string("a"), 1});
    loader.dealMessage();
    state.DoString("assert(#got == 1 and got[1] == 'a1', 'early message dropped, the next one bound')");
    TALMOREX_NotificationToLua::OnSocketMessage = lua::Function();
}

TEST_F(HubTest, SupportScreenRotateSettlesTheOrientation) {
    struct Case {
        SupportScreenRotate_Orientations orientation;
        bool portrait, upsideDown, left, right;
        ScreenOrientation screenBefore;
        engine::DeviceOrientation device;
        ScreenOrientation screenAfter;
        int raised;
        bool refixed;
    };
    const Case cases[] = {
        {SupportScreenRotate_Orientations::Portrait, true, true, false, false, ScreenOrientation::LandscapeLeft,
         engine::DeviceOrientation::FaceUp, ScreenOrientation::Portrait, 1, false},
        {SupportScreenRotate_Orientations::AutoRotation, true, false, true, false, ScreenOrientation::LandscapeLeft,
         engine::DeviceOrientation::FaceUp, ScreenOrientation::AutoRotation, 0, true},
        {SupportScreenRotate_Orientations::AutoRotation, false, true, false, false, ScreenOrientation::LandscapeLeft,
         engine::DeviceOrientation::FaceUp, ScreenOrientation::AutoRotation, 1, true},
    };
    for (const auto& c : cases) {
        engine::Player::ResetForTests();
        engine::Screen::ResetForTests();
        Screen::set_orientation(c.screenBefore);
        engine::Input::InjectDeviceOrientation(c.device);
        std::vector<int> raised;
        std::vector<ScreenOrientation> settled;
        TALMOREX_NotificationToLua::OnSupportScreenRotate =
            TALMOREX_NotificationToLua::DelegateOnSupportScreenRotate([&](int type) {
                raised.push_back(type);
                settled.push_back(Screen::orientation());
            });
        auto go = engine::GameObject::Create("rotate");
        go->SetActive(false);
        auto* rotate = go->AddComponent<SupportScreenRotate>();
        rotate->Orientation = c.orientation;
        rotate->Portrait = c.portrait;
        rotate->PortraitUpsideDown = c.upsideDown;
        rotate->LandscapeLeft = c.left;
        rotate->LandscapeRight = c.right;
        go->SetActive(true);
        for (int i = 0; i < 40; ++i) engine::Player::Current().Step(0.02f);
        ASSERT_EQ(raised, std::vector<int>{c.raised});
        if (c.orientation == SupportScreenRotate_Orientations::AutoRotation && !c.left && !c.right) {
            EXPECT_EQ(settled[0], ScreenOrientation::Portrait) << "forced to portrait before the raise";
        }
        EXPECT_EQ(Screen::orientation(), c.screenAfter);
        if (c.refixed) {
            EXPECT_EQ(Screen::autorotateToPortrait(), c.portrait);
            EXPECT_EQ(Screen::autorotateToPortraitUpsideDown(), c.upsideDown);
            EXPECT_EQ(Screen::autorotateToLandscapeLeft(), c.left);
            EXPECT_EQ(Screen::autorotateToLandscapeRight(), c.right);
        }
    }
}
