// The iOS bridge: the native layer's callbacks on their way to the store relay and the hub, and
// the outbound calls, which reach the layer only in an iOS run.
#include <gtest/gtest.h>

#include "binding/lua.h"
#include "bridge_fixture.h"
#include "engine/core/application.h"
#include "engine/device/ios_native.h"
#include "platform/ios_bridge_api.h"
#include "platform/ios_sdk_util.h"

namespace {

using hall::IOSBridgeAPI;
using hall::IOSSDKUtil;
using Hub = hall::TALMOREX_NotificationToLua;

// Shared set-up for the bridge tests, which puts a fake in place of the native layer. SetUp does
// not choose a platform, so a test that needs outbound calls to reach the fake switches to
// IPhonePlayer itself, and TearDown puts LinuxPlayer back.
class IOSBridge : public platform_test::BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        native = std::make_shared<engine::FakeIOSNative>();
        // Comes before the test body, so an Answer given in a test takes the place of the general
        // one, as GetIOSUUID does below.
        native->AnswerEveryDeclaredFunction();
        engine::SetIOSNativeLayer(native);
    }
    // The platform, the native layer and the bridge's statics outlive a test, so they are put back
    // here for the next one in the same process. The bridge object goes first, while the layer it
    // was made with is still installed.
    void TearDown() override {
        iosObject.reset();
        IOSBridgeAPI::ResetForTests();
        IOSSDKUtil::ResetForTests();
        engine::SetIOSNativeLayer(nullptr);
        engine::Application::set_platform(engine::RuntimePlatform::LinuxPlayer);
        BridgeFixture::TearDown();
    }
    // The object must carry the name in IOSBridgeAPI::callback, because NativeMessage::Send finds
    // its receiver by that name. The test keeps the object alive through iosObject, so use the
    // returned pointer only until iosObject is reset or this is called again.
    IOSBridgeAPI* MakeIOSBridge() {
        iosObject = engine::GameObject::Create(IOSBridgeAPI::callback);
        return iosObject->AddComponent<IOSBridgeAPI>();
    }
    std::shared_ptr<engine::FakeIOSNative> native;
    std::shared_ptr<engine::GameObject> iosObject;
};

TEST_F(IOSBridge, PermissionCallbacksMapTheStateToACode) {
    std::vector<std::pair<std::string, int>> raised;
    Hub::OnPermissionCallback =
        Hub::DelegateOnPermissionCallback([&](const std::string& p, int code) { raised.emplace_back(p, code); });
    IOSBridgeAPI* bridge = MakeIOSBridge();
    // State 2 gives code 1, while 3, 1 and a missing state give 0. Fields after the second colon
    // are ignored, and an empty name before the colon is still reported, so all six payloads raise
    // a callback.
    for (const char* payload : {"camera:2", "camera:3", "camera:1", "camera", "mic:2:extra", ":2"})
        bridge->IOSPermissionCallback(payload);
    EXPECT_EQ(raised, (std::vector<std::pair<std::string, int>>{
                          {"camera", 1}, {"camera", 0}, {"camera", 0}, {"camera", 0}, {"mic", 1}, {"", 1}}));
}

TEST_F(IOSBridge, PickedPictureIsDecodedAndBadPayloadsRaiseNothing) {
    std::vector<std::pair<std::string, int>> raised;
    Hub::OnPickIOSPhotoBack = Hub::DelegatePickIOSPhotoBack(
        [&](const lua::Bytes& bytes, int type) { raised.emplace_back(std::string(bytes.begin(), bytes.end()), type); });
    IOSBridgeAPI* bridge = MakeIOSBridge();
    // The payload is base64 data, then '#', then the type number: "QUJD#1" arrives as the bytes
    // "ABC" with type 1. A third field changes nothing.
    bridge->IOSBridgeGetPickerImageCb("QUJD#1");
    bridge->IOSBridgeGetPickerImageCb("QUJD#2#ignored");
    EXPECT_EQ(raised, (std::vector<std::pair<std::string, int>>{{"ABC", 1}, {"ABC", 2}}));
    // In turn: no type field, a type that is not a number, an empty type, a number with a trailing
    // letter, and a character outside the base64 alphabet. A direct call lets the exception out to
    // the caller.
    for (const char* bad : {"QUJD", "QUJD#x", "QUJD#", "QUJD#1x", "QU!D#1"})
        EXPECT_ANY_THROW(bridge->IOSBridgeGetPickerImageCb(bad)) << bad;
    // Through the native layer's delivery the error reaches the log and the scripts see nothing.
    engine::NativeMessage::Send(IOSBridgeAPI::callback, "IOSBridgeGetPickerImageCb", std::string("QUJD#x"));
    // Sent messages are handled while the test pumps, so it waits for the logged exception first.
    // Only then does the unchanged count below show that the bad payload raised nothing.
    ASSERT_TRUE(PumpUntil([&] { return CountLogs(engine::LogType::Exception, "IOSBridgeGetPickerImageCb") > 0; }));
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(IOSBridge, PurchaseResultsAndHubCallbacksGoOn) {
    lua::State state;
    state.DoString("got = {} function onPay(res, st) got[#got + 1] = res .. '/' .. st end");
    // The purchase results go to this Lua function and not through the hub, which is why the test
    // collects them in two places.
    hall::PayManagement::SetIOSPayResult(state.GetFunction("onPay"));
    std::vector<std::string> hub;
    Hub::OnAgeRangeRequestCallback =
        Hub::DelegateOnAgeRangeRequestCallback([&](const std::string& s) { hub.push_back("age " + s); });
    Hub::OnAppStoreCommentResult =
        Hub::DelegateOnAppStoreCommentResult([&](const std::string& s) { hub.push_back("comment " + s); });
    MakeIOSBridge();
    // Handlers are found by text, so each name must be spelled exactly as the bridge knows it,
    // IAPPurchaseSuecess included.
    for (auto [method, payload] :
         std::initializer_list<std::pair<const char*, const char*>>{{"IAPPurchaseSuecess", "p1"},
                                                                    {"IAPPurchaseFailed", "cancelled"},
                                                                    {"IOSBridgeReqAgeCallback", R"({"age":18})"},
                                                                    {"IOSBridgeOpenAppStoreCommentResult", "done"}})
        engine::NativeMessage::Send(IOSBridgeAPI::callback, method, std::string(payload));
    // The wait counts only the two hub messages. They are sent last, so the check on got relies on
    // messages being handled in the order they were sent.
    ASSERT_TRUE(PumpUntil([&] { return hub.size() == 2; }));
    state.DoString(
        "assert(#got == 2 and got[1] == 'p1/Success' and got[2] == 'cancelled/Failed', table.concat(got, ','))");
    EXPECT_EQ(hub, (std::vector<std::string>{R"(age {"age":18})", "comment done"}));
    // The relay still holds a function of the local Lua state, so it is cleared before that state
    // is destroyed at the end of the body.
    hall::PayManagement::ResetForTests();
}

TEST_F(IOSBridge, OutboundCallsReachTheLayerOnlyOnIOS) {
    engine::Application::set_platform(engine::RuntimePlatform::Android);
    MakeIOSBridge();
    // Answered before the calls below, so their empty results show that the layer was not asked,
    // not that it had nothing to say.
    native->Answer("GetIOSUUID", std::string("ios-uuid"));
    EXPECT_EQ(IOSSDKUtil::GetUUID(), "");
    EXPECT_EQ(IOSBridgeAPI::GetIOSUUID(), "");
    EXPECT_FALSE(IOSBridgeAPI::JudgeHaveApp("fb"));
    IOSSDKUtil::PlayerBuyProduct("gold", "order-1");
    // Making the bridge under Android sends no Init either.
    EXPECT_TRUE(native->calls().empty());

    engine::Application::set_platform(engine::RuntimePlatform::IPhonePlayer);
    // The first bridge was made under Android and did not announce itself, so a new one has to be
    // made after the switch.
    iosObject.reset();
    MakeIOSBridge();  // tells the layer where its callbacks go
    native->Answer("GetIOSSystemVersion", std::string("17.2"));
    // Works out the answer from the argument, so a true result also proves that "fb" was passed
    // through.
    native->Answer("JudgeHaveApp", [](const engine::NativeArgs& a) {
        return engine::NativeValue(std::get<std::string>(a.at(0)) == "fb");
    });
    EXPECT_EQ(IOSSDKUtil::GetUUID(), "ios-uuid");
    EXPECT_EQ(IOSSDKUtil::GetSystemVersion(), "17.2");
    EXPECT_TRUE(IOSBridgeAPI::JudgeHaveApp("fb"));
    IOSSDKUtil::PlayerBuyProduct("gold", "order-1");
    IOSSDKUtil::PlayerResumeProduct("order-1");
    IOSSDKUtil::PlayerQueryInventory();
    IOSBridgeAPI::VibratePattern({100, 200}, -1);
    std::vector<std::string> names;
    for (const auto& c : native->calls()) names.push_back(c.function);
    // The list is exact: an extra, missing or reordered call fails here. Init leads because the
    // bridge is made before the other calls.
    EXPECT_EQ(names, (std::vector<std::string>{"Init", "GetIOSUUID", "GetIOSSystemVersion", "JudgeHaveApp",
                                               "ReqIAPWithProductAndOrderId", "IAPTransactionVerifySuccess",
                                               "FinishTransaction", "VibratePattern"}));
    EXPECT_EQ(std::get<std::string>(native->CallsOf("Init").at(0).args.at(0)), "GameManager");
    const auto buy = native->CallsOf("ReqIAPWithProductAndOrderId").at(0).args;
    EXPECT_EQ(std::get<std::string>(buy.at(0)), "gold");
    EXPECT_EQ(std::get<std::string>(buy.at(1)), "order-1");
    EXPECT_EQ(std::get<engine::JavaLongs>(native->CallsOf("VibratePattern").at(0).args.at(0)),
              (engine::JavaLongs{100, 200}));
}

TEST_F(IOSBridge, SignInKeepsTheFunctionAndTheNativeAnswerReachesIt) {
    engine::Application::set_platform(engine::RuntimePlatform::IPhonePlayer);
    lua::State state;
    state.DoString("answers = {} function onSignIn(json) answers[#answers + 1] = json end");
    // Without the bridge the call fails, with the function already kept.
    EXPECT_THROW(IOSSDKUtil::SignIn(state.GetFunction("onSignIn")), engine::ScriptError);
    // SignIn stores the function before it needs the bridge, so the failed call still leaves it in
    // the static SignInCb.
    EXPECT_TRUE(IOSSDKUtil::SignInCb.IsAlive());
    MakeIOSBridge();
    IOSSDKUtil::SignIn(state.GetFunction("onSignIn"));
    // Two SignIn calls but one request: the one that threw did not get as far as the layer.
    EXPECT_EQ(native->CallsOf("ReqIOSSignIn").size(), 1u);
    engine::NativeMessage::Send(IOSBridgeAPI::callback, "IOSBridgeSignInCb", std::string(R"({"user":"u1"})"));
    // The predicate can run many times, so it pops the value it reads to keep the Lua stack level.
    ASSERT_TRUE(PumpUntil([&] {
        state.DoString("n = #answers");
        lua_getglobal(state.L(), "n");
        const bool done = lua_tointeger(state.L(), -1) == 1;
        lua_pop(state.L(), 1);
        return done;
    }));
    state.DoString(R"(assert(answers[1] == '{"user":"u1"}'))");
    // SignInCb refers to a function in the local state and must be dropped while that state still
    // exists.
    IOSSDKUtil::ResetForTests();
}

TEST_F(IOSBridge, DesktopLayerAnswersLikeAnUnavailableStore) {
    // Removes the fake, so the calls get the built-in desktop answers. The platform is still set
    // to IPhonePlayer, since on other platforms the calls would stop before any layer.
    engine::SetIOSNativeLayer(nullptr);
    engine::Application::set_platform(engine::RuntimePlatform::IPhonePlayer);
    lua::State state;
    state.DoString("got = {} function onPay(res, st) got[#got + 1] = st end");
    hall::PayManagement::SetIOSPayResult(state.GetFunction("onPay"));
    MakeIOSBridge();
    // rfind with start position 0 can match only at the front, so this tests for the prefix.
    EXPECT_EQ(IOSSDKUtil::GetUUID().rfind("desktop-", 0), 0u);
    EXPECT_FALSE(IOSSDKUtil::GetAppVersion().empty());
    IOSSDKUtil::PlayerBuyProduct("gold", "order-1");
    // The refusal comes back as a message, like a real store result, and needs pumping before
    // onPay sees it.
    ASSERT_TRUE(PumpUntil([&] {
        state.DoString("n = #got");
        lua_getglobal(state.L(), "n");
        const bool done = lua_tointeger(state.L(), -1) == 1;
        lua_pop(state.L(), 1);
        return done;
    }));
    state.DoString("assert(got[1] == 'Failed')");
    hall::PayManagement::ResetForTests();
}

}  // namespace
