// The platform classes from scripts: the facade's calls and conversions, hub fields assigned by
// scripts and raised on the main thread, the store round trip, permissions, Java exceptions and
// the iOS pay result relay.
#include <memory>

#include "binding/lua.h"
#include "bridge_fixture.h"
#include "engine/core/application.h"
#include "engine/device/webcam_texture.h"
#include "packages/sdk/attribution.h"
#include "platform/ios_sdk_util.h"
#include "scripting/loader_bindings.h"
#include "scripting/lua_binder.h"

using engine::LogType;

namespace platform_test {
namespace {

// Runs Lua chunks against a new state for each test. Scripts talk to the platform classes, and the
// C++ side reads the recorded activity calls, the logs and the script globals to see what came
// through.
class PlatformScripts : public BridgeFixture {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so everything added here lives inside its
        // lifetime.
        BridgeFixture::SetUp();
        // The tests run as Android, including those that check the iOS classes, which therefore
        // see the off-iOS behaviour.
        engine::Application::set_platform(engine::RuntimePlatform::Android);
        // The binder is cleared first, then the loader bindings and the platform classes are
        // registered, and only then is the new state bound. A class registered after Bind would
        // come too late for that call.
        hall::LuaBinder::ResetForTests();
        hall::RegisterLoaderBindings();
        InstallPlatformServices();
        hall::AddPlatformScriptClasses();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start();
        // The empty module name makes these three functions globals, so scripts write CallCount()
        // with no prefix. The lambdas capture this and look at the activity when called, not when
        // registered, so a test must have its activity before a script uses LastCall or CallCount.
        lua::ModuleBuilder(*state, "")
            .func("IsMainThread", [] { return engine::MainThread::IsCurrent(); })
            .func("LastCall",
                  [this] {
                      // back() on an empty list is undefined, so the case without calls gets a
                      // word of its own.
                      if (activity->calls().empty()) return std::string("none");
                      const auto& c = activity->calls().back();
                      // Method and JNI signature are joined without a separator, giving for
                      // example showToast(Ljava/lang/String;)V, the form in which the case table
                      // below writes them.
                      return c.method + c.signature;
                  })
            .func("CallCount", [this] { return static_cast<int>(activity->calls().size()); });
    }
    // The static callback fields can hold functions of this Lua state, so they are cleared while
    // the state still exists. The binder is reset once the state is gone.
    void TearDown() override {
        hall::PayManagement::ResetForTests();
        hall::TALMOREX_NotificationToLua::ResetForTests();
        state.reset();
        hall::LuaBinder::ResetForTests();
        BridgeFixture::TearDown();
    }
    // The leading = makes Lua use the chunk name as it stands in error messages, so they begin
    // with test: and the line.
    void Run(const std::string& code) { state->DoString(code, "=test"); }
    // Reads a global as text by way of Lua's own tostring: an unset name gives "nil", a boolean
    // "true" or "false", the integer 24 "24". An unset global and the string "nil" therefore look
    // the same. The name is pasted into the chunk, and the result goes through the global __shown.
    std::string Global(const char* name) {
        state->DoString(std::string("__shown = tostring(") + name + ")", "=show");
        lua_getglobal(state->L(), "__shown");
        // The copy is made before the pop, because Lua guarantees the pointer only while the value
        // is on the stack.
        std::string out = lua_tostring(state->L(), -1);
        lua_pop(state->L(), 1);
        return out;
    }

    // Held by pointer so that TearDown can end the state at a chosen point between the other
    // resets.
    std::unique_ptr<lua::State> state;
};

TEST_F(PlatformScripts, FacadeOperationsReachTheActivityWithTheirSignatures) {
    MakeBridge();
    // Answers are keyed by method and signature, and each value has the C++ type that fits the
    // return type: string, bool or 32-bit integer. Methods left without an answer are expected to
    // give the default, "" for a String and false for a Z.
    activity->Answer("genRoyalID", "()Ljava/lang/String;", std::string("dev-9"));
    activity->Answer("checkIsEmulator", "()Z", true);
    activity->Answer("getAndroidSdkInt", "()I", std::int32_t{34});
    activity->Answer("requestGooglePlayPay", "(Ljava/lang/String;Ljava/lang/String;)I", std::int32_t{5});
    // Each case holds a function, the expected method with signature, and the expected result. A
    // case without a third entry expects nil, which is how void methods are checked. The count
    // taken before the call must grow by exactly one, so a facade function that calls the activity
    // twice, or not at all, fails with its case number. GetDeviceId and GetUUID share one Java
    // method.
    Run(R"(
        local cases = {
          {function() return Client.GetDeviceId() end, "genRoyalID()Ljava/lang/String;", "dev-9"},
          {function() return Client.GetUUID() end, "genRoyalID()Ljava/lang/String;", "dev-9"},
          {function() return Client.ShowToast("hi") end, "showToast(Ljava/lang/String;)V"},
          {function() return Client.ShowInAppReview() end, "showInAppReview()V"},
          {function() return Client.GetDeviceLanguage() end, "getDeviceLanguage()Ljava/lang/String;", ""},
          {function() return Client.GetAbsolutePath() end, "getAbsolutePath()Ljava/lang/String;", ""},
          {function() return Client.OpenPhotoAlbum() end, "getImageContent()V"},
          {function() return Client.GotoAppStore("market://x") end, "gotoGooglePlayStore(Ljava/lang/String;)V"},
          {function() return Client.IsEmulator() end, "checkIsEmulator()Z", true},
          {function() return Client.InstallAPK("a.apk") end, "installAPK(Ljava/lang/String;)V"},
          {function() return Client.Vibrate(150) end, "vibrate(J)V"},
          {function() return Client.VibrateWithAmplitude(150, 99) end, "vibrateWithAmplitude(JI)V"},
          {function() return Client.VibratePattern({100.9, 200, -3.7}, 1) end, "vibratePattern([JI)V"},
          {function() return Client.SystemVibrate(2) end, "systemVibrate(I)V"},
          {function() return Client.CancelVibrate() end, "cancelVibrate()V"},
          {function() return Client.SaveToPhotoAlbum("\255\216\0") end, "saveImage2Album([B)Z", false},
          {function() return Client.SetActivityAlias("Gold") end, "setActivityAlias(Ljava/lang/String;)V"},
          {function() return Client.SetActivityAliasImmediately("Gold") end, "setActivityAliasImmediately(Ljava/lang/String;)Z", false},
          {function() return Client.GetAdvertisingId() end, "getAdvertisingId()Ljava/lang/String;", ""},
          {function() return Client.GetAndroidSdkInt() end, "getAndroidSdkInt()I", 34},
          {function() return GooglePlayUtil.RequestPay("o-1", "gold") end, "requestGooglePlayPay(Ljava/lang/String;Ljava/lang/String;)I", 5},
          {function() return GooglePlayUtil.RequestQuery("gold") end, "requestGooglePlayQuery(Ljava/lang/String;)V"},
          {function() return GooglePlayUtil.RequestConsume("gold") end, "requestGooglePlayConsume(Ljava/lang/String;)V"},
          {function() return AndroidSDKManager.Instance:Copy2Clipboard("c") end, "copy2Clipboard(Ljava/lang/String;)V"},
        }
        for i, c in ipairs(cases) do
          local before = CallCount()
          local result = c[1]()
          assert(CallCount() == before + 1, "case " .. i .. " made no single call")
          assert(LastCall() == c[2], "case " .. i .. ": " .. LastCall())
          assert(result == c[3], "case " .. i .. " answered " .. tostring(result))
        end
        done = #cases
    )");
    // done is set by the last statement of the chunk, so 24 shows that the loop went through the
    // whole table.
    EXPECT_EQ(Global("done"), "24");
    auto pattern = activity->CallsOf("vibratePattern").at(0);
    // Fractions are cut toward zero: 100.9 becomes 100 and -3.7 becomes -3, where rounding down
    // would give -4.
    EXPECT_EQ(std::get<engine::JavaLongs>(pattern.args.at(0)), (engine::JavaLongs{100, 200, -3}));
    // The script string is passed by length, so its final zero byte arrives as the third byte
    // instead of ending the text.
    EXPECT_EQ(std::get<engine::JavaBytes>(activity->CallsOf("saveImage2Album").at(0).args.at(0)),
              (engine::JavaBytes{0xFF, 0xD8, 0x00}));

    // A table entry that is not a number is an error of the call; the activity is not called.
    Run(R"(ok, err = pcall(Client.VibratePattern, {1, "x"}, 0))");
    EXPECT_EQ(Global("ok"), "false");
    // The one recorded call is the one from the case table; the failed conversion added none.
    EXPECT_EQ(activity->CallsOf("vibratePattern").size(), 1u);
}

TEST_F(PlatformScripts, ScriptHandlersReceiveAnswersOnTheMainThread) {
    MakeBridge();
    // note builds a handler that appends field=first argument, then a comma and the second
    // argument if there is one, and finally !offmain if it runs on another thread. A handler error
    // or a wrong thread thus shows up in the collected text.
    Run(R"(
        got = {}
        local N = TALMOREX_NotificationToLua
        local function note(field) return function(a, b) got[#got + 1] = field .. "=" .. tostring(a) .. (b and ("," .. b) or "") .. (IsMainThread() and "" or "!offmain") end end
        N.OnGooglePlayPayCallback = note("pay")
        N.OnGooglePlayConsumeCallback = note("consume")
        N.OnInAppReviewCallBack = note("review")
        N.OnPickPhotoBytesBack = note("photo")
        N.OnKeyboardBecameVisible = note("kbshow")
        N.OnKeyboardBecameHidden = note("kbhide")
        N.OnPermissionCallback = note("perm")
    )");
    activity->Send({"OnAndroidPayRespone", std::string("p1"), 0.002, true});
    activity->Send({"OnAndroidConsumeRespone", std::string("c1"), 0.004, true});
    activity->Send({"OnGoogleInAppReviewResponse", std::string("r1"), 0.006, true});
    // The photo handler is expected to receive the decoded content, hi, and not the text that was
    // sent.
    activity->Send({"OnReturnImageBytes", std::string("aGk="), 0.008, true});
    activity->Send({"KeyboardBecameVisible", std::string("312"), 0.010, true});
    activity->Send({"KeyboardBecameHidden", std::string("0"), 0.012, true});
    // The three answers reach the script as the numbers 0, 1 and 2 in this order, after the
    // permission name. They are set before the requests are made.
    permissions->SetAnswer("CAMERA", engine::PermissionAnswer::Granted);
    permissions->SetAnswer("RECORD_AUDIO", engine::PermissionAnswer::Denied);
    permissions->SetAnswer("STORAGE", engine::PermissionAnswer::DeniedAndDontAskAgain);
    permissions->AnswerFromWorker(0.02);
    Run(R"(Client.RequestPermission("CAMERA") Client.RequestPermission("RECORD_AUDIO") Client.RequestPermission("STORAGE"))");
    // Nine entries are due: six activity messages and three permission answers. The comma
    // expression first refreshes n and then reads it, and the nil test before it keeps # from
    // being applied to a missing table.
    ASSERT_TRUE(PumpUntil([&] { return Global("got") != "nil" && (Run("n = #got"), Global("n")) == "9"; }));
    Run("joined = table.concat(got, ' ')");
    std::string joined = Global("joined");
    // Each part is looked up on its own, so the order in which the answers arrive is left open.
    for (const char* part : {"pay=p1", "consume=c1", "review=r1", "photo=hi", "kbshow=312", "kbhide=0", "perm=CAMERA,0",
                             "perm=RECORD_AUDIO,1", "perm=STORAGE,2"})
        EXPECT_NE(joined.find(part), std::string::npos) << part << " in " << joined;
    EXPECT_EQ(joined.find("!offmain"), std::string::npos) << joined;

    // A field the script cleared drops its answers quietly.
    Run("TALMOREX_NotificationToLua.OnGooglePlayPayCallback = nil; got = {}");
    activity->Send({"OnAndroidPayRespone", std::string("p2")});
    Pump();
    Run("n = #got");
    EXPECT_EQ(Global("n"), "0");
    // The drop must leave no trace in the log either, not even a warning.
    EXPECT_EQ(CountLogs(LogType::Error) + CountLogs(LogType::Exception) + CountLogs(LogType::Warning), 0);
}

TEST_F(PlatformScripts, PurchaseRoundTripFromScripts) {
    MakeBridge();
    // The chain runs by itself from one RequestPay: the pay message sets paid and its handler
    // calls RequestConsume, whose own message then sets consumed. A script handler must therefore
    // be able to call back into the activity.
    activity->AnswerThenSend(
        "requestGooglePlayPay", "(Ljava/lang/String;Ljava/lang/String;)I", std::int32_t{0},
        {"OnAndroidPayRespone", std::string("{\"order\":\"o-1\",\"note\":\"金币\"}"), 0.003, true});
    activity->AnswerThenSend("requestGooglePlayConsume", "(Ljava/lang/String;)V", {},
                             {"OnAndroidConsumeRespone", std::string("consumed gold"), 0.003, true});
    Run(R"(
        TALMOREX_NotificationToLua.OnGooglePlayPayCallback = function(msg)
          paid = msg
          GooglePlayUtil.RequestConsume("gold")
        end
        TALMOREX_NotificationToLua.OnGooglePlayConsumeCallback = function(msg) consumed = msg end
        code = GooglePlayUtil.RequestPay("o-1", "gold")
    )");
    // This is the direct return value of RequestPay, checked before any pumping starts.
    EXPECT_EQ(Global("code"), "0");
    // consumed is the last link of the chain, so once it is set paid must have been set as well.
    ASSERT_TRUE(PumpUntil([&] { return Global("consumed") != "nil"; }));
    // The text holds quotes and non-ASCII characters and must come back byte for byte.
    EXPECT_EQ(Global("paid"), "{\"order\":\"o-1\",\"note\":\"金币\"}");
    EXPECT_EQ(Global("consumed"), "consumed gold");
}

TEST_F(PlatformScripts, JavaExceptionsBecomeScriptErrorsAndLoggedErrors) {
    MakeBridge(/*init=*/false);
    // Before Client.Init the two calls fail differently. Vibrate logs an error and returns, so the
    // chunk goes on to the next statement, while ShowToast raises an error that pcall has to
    // catch.
    Run(R"(
        Client.Vibrate(10)
        okBefore, errBefore = pcall(Client.ShowToast, "x")
        Client.Init()
    )");
    EXPECT_EQ(CountLogs(LogType::Error, "Vibrate m_JavaActivity is null"), 1);
    EXPECT_EQ(Global("okBefore"), "false");
    EXPECT_NE(Global("errBefore").find("java.lang.NullPointerException"), std::string::npos);

    activity->Throw("showToast", "(Ljava/lang/String;)V", "java.lang.IllegalStateException", "no window");
    Run(R"(ok, err = pcall(Client.ShowToast, "x"))");
    EXPECT_EQ(Global("ok"), "false");
    // The script error carries the Java class and its message joined by a colon.
    EXPECT_NE(Global("err").find("java.lang.IllegalStateException: no window"), std::string::npos) << Global("err");

    // Raised from an activity message: the failure is logged and the next answer still arrives.
    Run(R"(
        TALMOREX_NotificationToLua.OnInAppReviewCallBack = function(msg)
          reviews = (reviews or 0) + 1
          Client.ShowToast(msg)
        end
    )");
    activity->Send({"OnGoogleInAppReviewResponse", std::string("a")});
    activity->Send({"OnGoogleInAppReviewResponse", std::string("b")});
    Pump();
    // The counter is raised before ShowToast throws, so 2 means that both messages reached the
    // handler.
    EXPECT_EQ(Global("reviews"), "2");
    // The sum accepts either log type but wants one entry for each failed handler. The failure
    // caught by pcall above must add none, or the sum would be 3.
    EXPECT_EQ(CountLogs(LogType::Exception, "no window") + CountLogs(LogType::Error, "no window"), 2);
}

TEST_F(PlatformScripts, IosPayResultGoesToTheLatestLiveFunction) {
    // SetPayCallback comes second on purpose: it must not displace the function given to
    // SetIOSPayResult.
    Run(R"(
        PayManagement.SetIOSPayResult(function(res, state) first = res .. ":" .. state end)
        PayManagement.SetPayCallback(function() end)
    )");
    hall::PayManagement::OnIOSPayResult("gold.100", "Success");
    EXPECT_EQ(Global("first"), "gold.100:Success");
    Run(R"(PayManagement.SetIOSPayResult(function(res, state) second = res .. ":" .. state end))");
    hall::PayManagement::OnIOSPayResult("card declined", "Failed");
    EXPECT_EQ(Global("second"), "card declined:Failed");
    // A new function replaces the old one instead of joining it, so first keeps its earlier value.
    EXPECT_EQ(Global("first"), "gold.100:Success");
    // The same entry point is open to scripts and reaches the same function as the C++ call.
    Run(R"(PayManagement.OnIOSPayResult("x", "Failed"))");
    EXPECT_EQ(Global("second"), "x:Failed");

    // Once the held function is disposed, a late result is dropped without an error. second is set
    // to nil beforehand so that a call would be visible.
    hall::PayManagement::mIOSPayResult.Dispose();
    Run("second = nil");
    hall::PayManagement::OnIOSPayResult("late", "Success");
    EXPECT_EQ(Global("second"), "nil");
}

TEST_F(PlatformScripts, IosFacadeIsThereOffIOSWithEmptyAnswers) {
    // Off iOS the getters answer with empty strings, but SignIn raises an error that names
    // IOSBridgeAPI. It stores the callback before it fails, so SignInCb stays set afterwards.
    Run(R"(
        assert(IOSSDKUtil.GetUUID() == "" and IOSSDKUtil.GetIDFA() == "")
        assert(IOSSDKUtil.GetSystemVersion() == "" and IOSSDKUtil.GetAppVersion() == "")
        local ok, err = pcall(IOSSDKUtil.SignIn, function(json) end)
        assert(not ok and tostring(err):find("IOSBridgeAPI"), tostring(err))
        assert(IOSSDKUtil.SignInCb ~= nil, "the function is kept before the failure")
        assert(IOSBridgeAPI == nil, "the bridge component stays out of the script API")
    )");
    // SignInCb still holds a Lua function, and TearDown does not clear this class, so it is done
    // here while the state is alive.
    hall::IOSSDKUtil::ResetForTests();
}

TEST_F(PlatformScripts, AttributionFacadesFromScripts) {
    // Both SDK objects are singletons whose journals outlive a test, so they are reset before and
    // after; the at(0) and the count below depend on an empty start.
    sdk::AdjustSdk::Instance().ResetForTests();
    sdk::AppsFlyerSdk::Instance().ResetForTests();
    Run(R"(
        AdjustUtil.IsEnable = false
        assert(AdjustUtil.IsEnable == false)
        AdjustUtil.TrackEvent("tok", nil, '{"a":1}', nil, nil, nil)
        assert(AdjustUtil.GetDeepLink() == "" and AdjustUtil.GetAdid() == "desktop-adid")
        AppsFlyerUtil.TrackRichEvent("af_purchase", '{"sku":"gold"}')
        local ok = pcall(AppsFlyerUtil.TrackRichEvent, "bad", "not json")
        assert(not ok, "a parameter text that is no JSON object fails the call")
        assert(AppsFlyerUtil.GetConversionDataJson() == "")
    )");
    // The JSON object {"a":1} is handed on as the flat text a=1.
    EXPECT_EQ(sdk::AdjustSdk::Instance().journal.CallsOf("trackEvent").at(0).args.at(2), "a=1");
    // The rejected call must leave no entry, so only af_purchase is in the journal.
    EXPECT_EQ(sdk::AppsFlyerSdk::Instance().journal.CallsOf("sendEvent").size(), 1u);
    sdk::AdjustSdk::Instance().ResetForTests();
    sdk::AppsFlyerSdk::Instance().ResetForTests();
}

TEST_F(PlatformScripts, CameraAndQRClassesFromScripts) {
    engine::WebCam::ResetForTests();
    // Keeps the devices of the test machine out, so that "Cam" can only be the source registered
    // here.
    engine::WebCam::SetScanSystemDevices(false);
    engine::WebCamFrame frame;
    frame.width = 320;
    frame.height = 240;
    frame.pixels = std::make_shared<const std::vector<engine::Color32>>(320 * 240, engine::Color32(50, 60, 70));
    auto source = std::make_shared<engine::FrameListWebCamSource>(std::vector<engine::WebCamFrame>{frame});
    // The lambda owns a share of the source, so the source lives as long as the registration does.
    engine::WebCam::Register("Cam", [source] { return source; });
    // Lets the chunk below move engine frames on by itself and look at the state between two
    // steps.
    lua::ModuleBuilder(*state, "").func("StepFrames", [](int n) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(1.0f / 30);
    });
    // The wrapper's width stays 0 after Init, even while the camera plays, and turns 320 only once
    // OnReady has come on the fifth frame. GetPixels returns a string of four bytes per pixel, 320
    // * 240 * 4 = 307200. The camera shows one flat colour, so the text delivered by Scan can only
    // be the one ParseTexture left waiting, and a single frame is enough to deliver it.
    Run(R"(
        local tex = QRCodeUtil.GenerateQRCode("from lua", 128)
        assert(tex.width == 128 and tex.height == 128)
        local ok, err = pcall(QRCodeUtil.GenerateQRCode, string.rep("x", 5000), 512)
        assert(not ok and tostring(err):find("5000 bytes do not fit", 1, true), tostring(err))
        assert(QRCodeUtil.GenerateQRWithLogo("logo", tex, 128).width == 128)

        local sc = Engine.GameObject.New("LuaScanner"):AddComponent("QRCodeScanner")
        assert(sc.useBackgroundThread == true and sc.delayFrameMin == 3)
        assert(math.abs(sc.decodeInterval - 0.5) < 1e-6)
        sc.useBackgroundThread = false
        assert(sc.webCamera == nil and sc:ParseTexture(nil) == nil)
        sc:Init("Cam", 320, 240)
        local cam = sc.webCamera
        assert(cam.width == 0 and not cam:IsPlaying())
        cam:Play()
        assert(cam:IsPlaying() and cam:IsReady() and cam.webCamTexture.deviceName == "Cam")
        assert(cam:GetRotation() == 0 and cam:GetScale().y == 1 and not cam:IsVerticalyMirrored())
        assert(#cam:GetPixels(nil) == 320 * 240 * 4)
        readyBy = nil
        sc.OnReady = function(sender) readyBy = sender end
        StepFrames(5)
        assert(readyBy == sc, "OnReady on the fifth frame")
        assert(cam.width == 320 and cam.height == 240 and cam.size.x == 320)
        assert(sc:ParseTexture(tex) == "from lua")
        got = {}
        sc:Scan(function(text) got[#got + 1] = text end)
        StepFrames(1)
        assert(#got == 1 and got[1] == "from lua")
        sc:Stop()
        sc:Stop(true)
        local idle = EngineWebCamera.New("Cam", 320, 240)
        assert(idle.width == 0 and not idle:IsReady() and idle:GetChecksum() ~= cam:GetChecksum())
        assert(CameraRawImage == nil, "the camera view stays out of the script API")
    )");
    engine::WebCam::ResetForTests();
}

}  // namespace
}  // namespace platform_test
