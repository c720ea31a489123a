// The attribution facades against the SDK stand-ins: deep links captured and taken once (and
// hostile ones refused), events and parameters as the SDKs receive them, invite links and the
// advertising id coming back to scripts on the main thread.
#include <gtest/gtest.h>

#include "binding/lua.h"
#include "bridge_fixture.h"
#include "engine/core/application.h"
#include "net/ui_loop.h"
#include "packages/sdk/attribution.h"
#include "platform/attribution.h"
#include "platform/deep_link.h"

namespace {

using hall::Adjust;
using hall::AdjustUtil;
using hall::AppsFlyerObjectScript;
using hall::AppsFlyerUtil;

// The SDK objects and hall classes used here are reached through static state, so a captured link
// or a recorded call would leak into the next test. That is why both ends of a test reset them on
// top of what BridgeFixture resets.
class Attribution : public platform_test::BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        sdk::AdjustSdk::Instance().ResetForTests();
        sdk::AppsFlyerSdk::Instance().ResetForTests();
        hall::RegisterAttributionTypes();
        IO::UiLoop::ResetForTests();
    }
    void TearDown() override {
        // Scene objects are let go first, while the player and the main-thread queue still exist.
        // BridgeFixture::TearDown resets both of those and therefore has to run last.
        objects.clear();
        sdk::AdjustSdk::Instance().ResetForTests();
        sdk::AppsFlyerSdk::Instance().ResetForTests();
        Adjust::ResetForTests();
        AppsFlyerObjectScript::ResetForTests();
        AppsFlyerUtil::ResetForTests();
        IO::UiLoop::ResetForTests();
        engine::Application::ResetForTests();
        BridgeFixture::TearDown();
    }
    // The returned pointer does not own the component: the game object kept in `objects` does, so
    // the pointer may be used until TearDown clears that list.
    template <class T>
    T* Make(const std::string& name) {
        objects.push_back(engine::GameObject::Create(name));
        return objects.back()->AddComponent<T>();
    }
    // Reads a global of the script state as text.
    static std::string Global(lua::State& s, const char* name) {
        lua_getglobal(s.L(), name);
        const char* v = lua_tostring(s.L(), -1);
        // lua_tostring gives null for a nil, a boolean or a table, and all of these read as "nil"
        // here, while a number turns into text, 2 into "2". The copy is made before lua_pop,
        // because Lua may free the text once the value has left the stack.
        std::string out = v ? v : "nil";
        lua_pop(s.L(), 1);
        return out;
    }
    std::vector<std::shared_ptr<engine::GameObject>> objects;
};

TEST(DeepLinks, WellFormedLinksAreTakenAndHostileOnesRefused) {
    // An empty result means the link is accepted. The last link holds "b..c", where the two dots
    // sit inside a path segment and so do not count as a step to the parent folder.
    for (const char* good : {"https://hall.example.com/invite?code=42", "talmorex://open?game=fish&room=3",
                             "talmorex://lobby", "https://x.example/a/b..c/d"})
        EXPECT_FALSE(hall::DeepLinkProblem(good)) << good;
    struct Bad {
        std::string url;
        const char* reason;
    };
    // Encoded links must be judged after decoding, if need be more than once: %253C becomes %3C
    // and then "<", and %2e%2e becomes "..". The mixed-case "JavaScript" row pins that letter case
    // does not matter in the scheme.
    for (const Bad& b : std::vector<Bad>{{"", "empty"},
                                         {"not a link", "scheme"},
                                         {"https://[::1/x", "well-formed"},
                                         {"javascript:alert(1)", "scheme"},
                                         {"JavaScript:alert(1)", "scheme"},
                                         {"data:text/html,<b>x</b>", "scheme"},
                                         {"file:///etc/passwd", "scheme"},
                                         {"https://x.example/p?q=%3Cscript%3Ealert(1)%3C/script%3E", "script"},
                                         {"https://x.example/p?q=%253Cscript%253E", "script"},
                                         {"talmorex://open?file=../../etc/passwd", "climbs"},
                                         {"https://x.example/a/%2e%2e/%2e%2e/secret", "climbs"},
                                         {"talmorex://open?x=1\n2", "control"},
                                         {"https://x.example/" + std::string(9000, 'a'), "longer"}}) {
        const auto problem = hall::DeepLinkProblem(b.url);
        // This has to be an ASSERT, since the next check reads through the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(problem) << b.url;
        EXPECT_NE(problem->find(b.reason), std::string::npos) << b.url << ": " << *problem;
    }
}

TEST_F(Attribution, AdjustCapturesTheLaunchLinkLaterLinksAndDeferredOnesAndTakesEachOnce) {
    // The link arrives before an Adjust component exists, and the component made afterwards must
    // still pick it up.
    engine::Application::ActivateDeepLink("talmorex://open?game=fish");  // launched by a link
    Make<Adjust>("Adjust");
    EXPECT_EQ(AdjustUtil::GetDeepLink(), "talmorex://open?game=fish");
    // Reading takes the link: the first call returned it and emptied the slot, so the second one
    // yields an empty text.
    EXPECT_EQ(AdjustUtil::GetDeepLink(), "");
    engine::Application::ActivateDeepLink("talmorex://open?game=slots");  // activated later
    engine::Application::ActivateDeepLink("javascript:alert(1)");         // refused: the last good one stays
    EXPECT_EQ(AdjustUtil::GetDeepLink(), "talmorex://open?game=slots");
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "deep link refused"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "appWillOpenUrl:talmorex://open?game=slots"), 1);
    auto& sdk = sdk::AdjustSdk::Instance();
    // Three links were activated but two calls are recorded, for "fish" and "slots": a refused
    // link must not reach the SDK either.
    EXPECT_EQ(sdk.journal.CallsOf("appWillOpenUrl").size(), 2u);
    sdk.SendDeferredDeeplink(std::nullopt);  // ignored
    EXPECT_EQ(AdjustUtil::GetDeepLink(), "");
    // A deferred link from the SDK fills the same slot as an activated one and is read through the
    // same call.
    sdk.SendDeferredDeeplink("talmorex://open?game=dice");
    EXPECT_EQ(AdjustUtil::GetDeepLink(), "talmorex://open?game=dice");
}

TEST_F(Attribution, AdjustEventsAndSessionParametersReachTheSdkAsGiven) {
    auto& sdk = sdk::AdjustSdk::Instance();
    // The JSON texts are unpacked before the SDK sees them. The amount "9.99" is parsed as a
    // number and recorded with six decimals as "9.990000 USD", the number 5 and the value true
    // become the texts "5" and "true", and absent arguments are recorded as empty texts.
    AdjustUtil::TrackEvent("abc123", R"({"amount":"9.99","currency":"USD"})", R"({"level":5,"vip":true})",
                           R"({"src":"hall"})", "tx-1", std::nullopt);
    AdjustUtil::TrackEvent("plain", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "cb-1");
    EXPECT_EQ(
        sdk.journal.CallsOf("trackEvent"),
        (std::vector<sdk::Call>{{"trackEvent", {"abc123", "9.990000 USD", "level=5,vip=true", "src=hall", "tx-1", ""}},
                                {"trackEvent", {"plain", "", "", "", "", "cb-1"}}}));
    // Nothing is sent for bad input.
    EXPECT_THROW(AdjustUtil::TrackEvent("e", R"({"currency":"USD"})", {}, {}, {}, {}), std::invalid_argument);
    // An amount must read as a number, so "lots" throws, as does the currency without an amount
    // before it. The next call throws because its parameters are an array and not an object.
    EXPECT_THROW(AdjustUtil::TrackEvent("e", R"({"amount":"lots"})", {}, {}, {}, {}), std::invalid_argument);
    EXPECT_THROW(AdjustUtil::TrackEvent("e", {}, "[1,2]", {}, {}, {}), std::invalid_argument);
    // The count still stands at the two good events, so the three bad calls threw before anything
    // was sent.
    EXPECT_EQ(sdk.journal.CallsOf("trackEvent").size(), 2u);

    AdjustUtil::AddSessionCallbackParameter(R"({"a":"x","k1":"y"})");
    AdjustUtil::RemoveSessionCallbackParameter(R"({"a":"k1"})");  // the value names the parameter
    // The set held a=x and k1=y. Removing with {"a":"k1"} drops k1 and leaves a=x; had the key
    // been used instead, k1=y would remain.
    EXPECT_EQ(sdk.sessionCallbackParameters(), (sdk::Params{{"a", "x"}}));
    AdjustUtil::AddSessionPartnerParameter(R"({"p":1})");
    EXPECT_EQ(sdk.sessionPartnerParameters(), (sdk::Params{{"p", "1"}}));
    AdjustUtil::ResetSessionPartnerParameters();
    EXPECT_TRUE(sdk.sessionPartnerParameters().empty());
    EXPECT_THROW(AdjustUtil::AddSessionCallbackParameter("nope"), std::invalid_argument);

    AdjustUtil::set_IsEnable(false);
    EXPECT_FALSE(AdjustUtil::IsEnable());
    // The push token is a secret: neither the journal nor the log holds it.
    AdjustUtil::SetDeviceToken("tok-secret-123");
    // 14 is the length of "tok-secret-123", which is recorded in place of the text.
    EXPECT_EQ(sdk.journal.CallsOf("setDeviceToken").at(0).args, (std::vector<std::string>{"14"}));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "tok-secret"), 0);
}

TEST_F(Attribution, GoogleAdIdComesBackOnTheMainThreadThroughThePump) {
    lua::State state;
    state.DoString("function onId(id) gotId = id end");
    // No pump: the hand-off fails and says so.
    AdjustUtil::GetGoogleAdId(state.GetFunction("onId"));
    // The failure shows up as an error log and not as an exception at the call, so the test has to
    // wait for the line. The needle ends at the fixed prefix and leaves the reason after it open.
    ASSERT_TRUE(
        PumpUntil([&] { return CountLogs(engine::LogType::Error, "AdjustUtil.GetGoogleAdId callback error: ") == 1; }));
    Make<IO::UiLoop>("UiLoop");
    sdk::AdjustSdk::Instance().googleAdId = "gaid-7";
    AdjustUtil::GetGoogleAdId(state.GetFunction("onId"));
    ASSERT_TRUE(PumpUntil([&] {
        // Pump drains the main-thread queue but runs no frame. UiLoop is a component, so each try
        // also steps the player by a quarter of a second.
        engine::Player::Current().Step(0.25f);
        return Global(state, "gotId") == "gaid-7";
    }));
}

TEST_F(Attribution, AppsFlyerStartsWithItsSettingsWithoutLoggingTheKey) {
    auto& af = sdk::AppsFlyerSdk::Instance();
    auto* script = Make<AppsFlyerObjectScript>("AppsFlyerObject");
    // These fields must be set before the first Step, because by the end of that step the SDK has
    // been configured and started with them.
    script->devKey = "dev-key-secret";
    script->appID = "id123";
    script->isDebug = true;
    engine::Player::Current().Step(0.1f);
    EXPECT_EQ(AppsFlyerObjectScript::Instance.get(), script);
    // The whole journal is compared, so an extra call or another order fails: the debug flag comes
    // before initSDK, and initSDK before startSDK. The key is recorded as "<key>".
    EXPECT_EQ(af.journal.Calls(),
              (std::vector<sdk::Call>{
                  {"setIsDebug", {"true"}}, {"initSDK", {"<key>", "id123", "AppsFlyerObject"}}, {"startSDK", {}}}));
    af.onRequestResponse(200);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "AppsFlyerOnRequestResponse:  status code 200"), 1);
    // Lines still waiting for the main-thread handler are delivered first; otherwise the scan
    // below could miss one that holds the key.
    Pump();
    for (const auto& l : logs) EXPECT_EQ(l.message.find("dev-key-secret"), std::string::npos) << l.message;
}

TEST_F(Attribution, AppsFlyerCapturesConversionDataDeepLinksAndParameters) {
    auto* script = Make<AppsFlyerObjectScript>("AppsFlyerObject");
    engine::Player::Current().Step(0.1f);
    // The message is addressed by object name and method name and is delivered later, hence the
    // wait on the next line. In the stored copy the number 3 has become the text "3".
    engine::NativeMessage::Send("AppsFlyerObject", "onConversionDataSuccess",
                                std::string(R"({"af_status":"Non-organic","link":"talmorex://open?game=fish","n":3})"));
    ASSERT_TRUE(PumpUntil([] { return !AppsFlyerUtil::GetConversionDataJson().empty(); }));
    EXPECT_EQ(AppsFlyerUtil::GetConversionDataJson(),
              R"({"af_status":"Non-organic","link":"talmorex://open?game=fish","n":"3"})");
    // Without "link" the captured link stays, and is still logged.
    script->onConversionDataSuccess(R"({"af_status":"Organic"})");
    // The count of two comes from the message with the link and from the call without one, which
    // logs the link kept from before.
    EXPECT_EQ(CountLogs(engine::LogType::Log,
                        "AppsFlyer onConversionDataSuccess deepLinkUrl:-------: talmorex://open?game=fish"),
              2);
    EXPECT_EQ(AppsFlyerUtil::GetDeepLinkUrl(), "talmorex://open?game=fish");
    EXPECT_EQ(AppsFlyerUtil::GetDeepLinkUrl(), "");
    script->onAppOpenAttribution(R"({"link":7})");  // a non-text link clears it
    // The stored optional is empty after the clearing, and the getter turns that into an empty
    // text for scripts.
    EXPECT_FALSE(AppsFlyerObjectScript::deepLinkUrl);
    EXPECT_EQ(AppsFlyerUtil::GetDeepLinkUrl(), "");
    // Calling the method directly lets the parse error reach the test as an exception.
    EXPECT_THROW(script->onConversionDataSuccess("not json"), std::invalid_argument);

    EXPECT_EQ(AppsFlyerUtil::GetDeepLinkParamsJson(), "");
    sdk::AppsFlyerSdk::Instance().onDeepLink({sdk::DeepLinkResult::Status::Found, true, {{"deep_link_value", "fish"}}});
    EXPECT_EQ(AppsFlyerUtil::GetDeepLinkParamsJson(), R"({"deep_link_value":"fish"})");
}

TEST_F(Attribution, RichEventsKeepTextsAndInviteLinksComeBackToTheScript) {
    auto& af = sdk::AppsFlyerSdk::Instance();
    AppsFlyerUtil::TrackRichEvent("af_level", R"({"level":5,"name":"x"})");
    EXPECT_EQ(af.journal.CallsOf("sendEvent").at(0).args,
              (std::vector<std::string>{"af_level", "level=<none>,name=x"}));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "name=x"), 1);

    Make<AppsFlyerObjectScript>("AppsFlyerObject");
    engine::Player::Current().Step(0.1f);
    lua::State state;
    state.DoString("got = {} function onLink(code, link) got[#got + 1] = code .. ' ' .. link end");
    AppsFlyerUtil::SetAppInviteOneLinkID("Ab1");
    AppsFlyerUtil::GenerateAppsFlyerLink(R"({"channel":"chat"})", state.GetFunction("onLink"));
    // The error is set between the two requests, so the first succeeds with code 0 and the link,
    // and the second answers with code -1 and the error text in place of the link.
    af.inviteLinkError = "network down";
    AppsFlyerUtil::GenerateAppsFlyerLink(R"({"channel":"chat"})", state.GetFunction("onLink"));
    // Both answers arrive later and call into `state`, so it has to stay alive until two entries
    // are in `got`.
    ASSERT_TRUE(PumpUntil([&] {
        state.DoString("n = #got");
        return Global(state, "n") == "2";
    }));
    state.DoString("a, b = got[1], got[2]");
    EXPECT_EQ(Global(state, "a"), "0 https://app.onelink.me/Ab1?channel=chat");
    EXPECT_EQ(Global(state, "b"), "-1 network down");
    EXPECT_THROW(AppsFlyerUtil::GenerateAppsFlyerLink("[]", state.GetFunction("onLink")), std::invalid_argument);
}

}  // namespace
