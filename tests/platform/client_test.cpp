/*
 * Checks the way of a clipboard copy from HallFramework::Util through the host services to the
 * Java activity that Client::Init stores in AndroidSDKManager, and the error that comes out when a
 * step of it fails. The tests create the bridge and call Client::Init themselves, because the
 * order matters: Init throws without a bridge, and a copy before Init finds no activity. The fake
 * activity records the calls that reach it, with their signature and arguments.
 */
#include "platform/client.h"

#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/device/activity.h"
#include "engine/device/clipboard.h"
#include "engine/device/fake_activity.h"
#include "framework/util.h"
#include "platform/android_sdk_manager.h"
#include "scripting/notification_hubs.h"

using hall::AndroidSDKManager;
using hall::Client;

namespace {

// Does without the main-thread queue and log capture of BridgeFixture, since the calls here return
// or throw on the spot.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        AndroidSDKManager::ResetForTests();
        hall::TALMOREX_NotificationToLua::ResetForTests();
        platform_test::InstallPlatformServices();
        engine::JavaRuntime::ResetForTests();
        fake = std::make_shared<engine::FakeActivity>();
        // The signature is in JNI form: one String argument and no return value. The recorded call
        // is checked against the same text.
        fake->Answer("copy2Clipboard", "(Ljava/lang/String;)V");
        engine::SetCurrentActivity(fake);
    }
    void TearDown() override {
        AndroidSDKManager::ResetForTests();
        engine::JavaRuntime::ResetForTests();
        engine::Player::ResetForTests();
        HallFramework::UninstallHostServicesForTests();
    }
    AndroidSDKManager* MakeBridge() {
        bridgeObject = engine::GameObject::Create("GameManager");
        return bridgeObject->AddComponent<AndroidSDKManager>();
    }
    std::shared_ptr<engine::FakeActivity> fake;
    std::shared_ptr<engine::GameObject> bridgeObject;
};

TEST_F(ClientTest, InitTakesTheRunningActivityAndCopyReachesIt) {
    AndroidSDKManager* bridge = MakeBridge();
    EXPECT_EQ(AndroidSDKManager::Instance(), bridge);
    // Counted once the bridge exists, so the difference belongs to Init alone: one more handle,
    // the activity kept in m_JavaActivity.
    int handlesBefore = engine::JavaRuntime::LiveHandles();
    Client::Init();
    EXPECT_EQ(AndroidSDKManager::m_JavaActivity.peer(), fake);
    EXPECT_EQ(engine::JavaRuntime::LiveHandles(), handlesBefore + 1);  // the class handle was released

    HallFramework::Util::CopyToClipboard("invite code 42");
    auto calls = fake->CallsOf("copy2Clipboard");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), "invite code 42");
}

TEST_F(ClientTest, PermissionAnswersMapToCodesAndASecondInitReplacesTheSet) {
    MakeBridge();
    Client::Init();
    auto first = AndroidSDKManager::m_PermissionCallbacks;
    ASSERT_TRUE(first);
    std::vector<std::pair<std::string, int>> answers;
    hall::TALMOREX_NotificationToLua::OnPermissionCallback +=
        hall::TALMOREX_NotificationToLua::DelegateOnPermissionCallback(
            [&](const std::string& p, int code) { answers.emplace_back(p, code); });
    // The three answers map to 0 for granted, 1 for denied and 2 for denied for good.
    engine::PermissionCallbacks::Raise(first->PermissionGranted, "CAMERA");
    engine::PermissionCallbacks::Raise(first->PermissionDenied, "MIC");
    engine::PermissionCallbacks::Raise(first->PermissionDeniedAndDontAskAgain, "STORAGE");
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, int>>{{"CAMERA", 0}, {"MIC", 1}, {"STORAGE", 2}}));
    Client::Init();
    EXPECT_NE(AndroidSDKManager::m_PermissionCallbacks, first);
}

TEST_F(ClientTest, FailuresComeBackAsErrorsOfTheCall) {
    // No bridge in the scene.
    EXPECT_THROW(Client::Init(), engine::ScriptError);
    // The kind of exception tells the cases apart: ScriptError when there is no bridge object,
    // JavaException when the bridge is there but the activity is null or throws.
    EXPECT_THROW(HallFramework::Util::CopyToClipboard("x"), engine::ScriptError);

    MakeBridge();
    // Copy before Init: no activity yet.
    EXPECT_THROW(AndroidSDKManager::Instance()->Copy2Clipboard("x"), engine::JavaException);
    // The activity throws in Java.
    fake->Throw("copy2Clipboard", "(Ljava/lang/String;)V", "java.lang.SecurityException", "clipboard denied");
    // Init succeeds although the method is set to throw, because the failure belongs to the copy
    // call.
    Client::Init();
    EXPECT_THROW(HallFramework::Util::CopyToClipboard("x"), engine::JavaException);
    // No activity in the player class.
    engine::SetCurrentActivity(nullptr);
    // Init accepts a null activity and replaces the one stored before, so the failure appears at
    // the next copy.
    Client::Init();
    EXPECT_TRUE(AndroidSDKManager::m_JavaActivity.IsNull());
    EXPECT_THROW(HallFramework::Util::CopyToClipboard("x"), engine::JavaException);
}

TEST_F(ClientTest, DesktopActivityCopiesToTheClipboard) {
    engine::JavaRuntime::ResetForTests();  // back to the desktop activity
    MakeBridge();
    Client::Init();
    // These characters take three bytes each in UTF-8, so handling the text byte by byte as
    // characters would show up in the comparison.
    HallFramework::Util::CopyToClipboard("复制");
    EXPECT_EQ(engine::Clipboard::GetText(), "复制");
}

}  // namespace
