// Analytics, push and crash reports, social login and sharing, against the SDK stand-ins:
// calls reach them with the right arguments, results come back to scripts on the main thread,
// and no token ever reaches the log.
#include <gtest/gtest.h>

#include <filesystem>

#include "binding/lua.h"
#include "bridge_fixture.h"
#include "engine/core/application.h"
#include "engine/render/texture2d.h"
#include "packages/sdk/attribution.h"
#include "packages/sdk/firebase.h"
#include "packages/sdk/social.h"
#include "platform/firebase.h"
#include "platform/social.h"
#include "tests/framework/temp_dir.h"

namespace {

using hall::FacebookUtil;
using hall::FirebaseManager;
using hall::FirebaseUtil;
using Hub = hall::TALMOREX_NotificationToLua;

// Scripts' answers are collected in one Lua table: Record() hands out the callback that fills it
// and Got() reads it back, so a test can compare the whole list of answers in order.
class Services : public platform_test::BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        Reset();
        state = std::make_unique<lua::State>();
        // record joins its arguments into one entry, so record(1, 'x') appends "1|x" and an empty
        // argument leaves its separator standing. table.concat takes strings and numbers, so a
        // boolean argument would raise an error instead of adding an entry.
        state->DoString("got = {} function record(...) got[#got + 1] = table.concat({...}, '|') end");
    }
    void TearDown() override {
        objects.clear();
        state.reset();
        Reset();
        BridgeFixture::TearDown();
    }
    static void Reset() {
        sdk::FirebaseSdk::Instance().ResetForTests();
        sdk::FacebookSdk::Instance().ResetForTests();
        sdk::ShareSheet::Instance().ResetForTests();
        sdk::AppsFlyerSdk::Instance().ResetForTests();
        FirebaseManager::ResetForTests();
        FacebookUtil::ResetForTests();
    }
    lua::Function Record() { return state->GetFunction("record"); }
    std::vector<std::string> Got() {
        state->DoString("n = #got");
        lua_getglobal(state->L(), "n");
        const auto n = lua_tointeger(state->L(), -1);
        lua_pop(state->L(), 1);
        std::vector<std::string> out;
        // Lua lists count from 1, hence the range 1 to n. Each entry goes through the global `v`
        // and is copied into `out` before it is popped.
        for (int i = 1; i <= n; ++i) {
            state->DoString("v = got[" + std::to_string(i) + "]");
            lua_getglobal(state->L(), "v");
            out.emplace_back(lua_tostring(state->L(), -1));
            lua_pop(state->L(), 1);
        }
        return out;
    }
    void StartFirebase() {
        objects.push_back(engine::GameObject::Create("GameManager"));
        objects.back()->AddComponent<FirebaseManager>();
        engine::Player::Current().Step(0.1f);
        // The token is the last thing waited for, so the services have started once it is there. A
        // failed ASSERT leaves this helper but not the calling test, which goes on with its own
        // checks.
        ASSERT_TRUE(PumpUntil([] { return FirebaseManager::GetToken().has_value(); }));
    }
    std::unique_ptr<lua::State> state;
    std::vector<std::shared_ptr<engine::GameObject>> objects;
};

TEST_F(Services, FirebaseEventsWaitForTheStartAndTokensNeverReachTheLog) {
    auto& fb = sdk::FirebaseSdk::Instance();
    FirebaseUtil::LogEvent("before", "{}");  // dropped: not started
    // The token has to be in place before the start, which fetches it.
    fb.token = "secret-token-abc";
    StartFirebase();
    EXPECT_TRUE(FirebaseUtil::IsInitialized());
    EXPECT_EQ(FirebaseUtil::GetToken(), "secret-token-abc");
    FirebaseUtil::LogEvent("empty", "{}");
    // A true value is recorded as "True" here, unlike the "true" of the Adjust parameters. A null
    // value or an array in place of the object throws, as the two "bad" calls show.
    FirebaseUtil::LogEvent("level_up", R"({"level":5,"vip":true,"name":"x"})");
    FirebaseUtil::LogPurchase(4.99, "USD", "ignored");
    EXPECT_THROW(FirebaseUtil::LogEvent("bad", "[1]"), std::invalid_argument);
    EXPECT_THROW(FirebaseUtil::LogEvent("bad", R"({"a":null})"), std::invalid_argument);
    // Three entries out of six calls: "before" was dropped and both "bad" events threw. The
    // purchase arrives as an ordinary event with its currency and value, and the third argument of
    // LogPurchase is not passed on.
    EXPECT_EQ(fb.journal.CallsOf("LogEvent"),
              (std::vector<sdk::Call>{{"LogEvent", {"empty"}},
                                      {"LogEvent", {"level_up", "level=5", "vip=True", "name=x"}},
                                      {"LogEvent", {"purchase", "currency=USD", "value=4.990000"}}}));
    FirebaseUtil::LogException("boom");
    EXPECT_EQ(fb.journal.CallsOf("Crashlytics.LogException").at(0).args.at(0), "Manual Report :boom");

    // A new token from the push service and one from the activity: stored and passed on.
    fb.SendToken("secret-token-def");
    ASSERT_TRUE(PumpUntil([] { return FirebaseManager::GetFirebaseToken() == "secret-token-def"; }));
    // A reply that parses but holds no token replaces the stored one with an empty text; it does
    // not keep the old one.
    engine::NativeMessage::Send("GameManager", "OnFirebaseTokenRsp", std::string(R"({"other":1})"));
    ASSERT_TRUE(PumpUntil([] { return FirebaseManager::GetFirebaseToken().empty(); }));
    // The message is delivered by the engine and not called from here, so the parse error ends as
    // an exception log and not in the test.
    engine::NativeMessage::Send("GameManager", "OnFirebaseTokenRsp", std::string("not json"));
    ASSERT_TRUE(PumpUntil([&] { return CountLogs(engine::LogType::Exception, "OnFirebaseTokenRsp") == 1; }));
    EXPECT_EQ(sdk::AppsFlyerSdk::Instance().journal.CallsOf("updateServerUninstallToken").size(), 2u);
    Pump();
    // 16 is the length of "secret-token-def": the log lines carry the length in place of the
    // token.
    EXPECT_EQ(CountLogs(engine::LogType::Log, "firebase token:16"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Received Registration Token: 16"), 1);
    for (const auto& l : logs) EXPECT_EQ(l.message.find("secret-token"), std::string::npos) << l.message;
}

TEST_F(Services, MissingDependenciesKeepTheServicesOff) {
    // The status must be set before the managers start, as their check reads it.
    sdk::FirebaseSdk::Instance().dependencyStatus = sdk::DependencyStatus::UnavailableMissing;
    objects.push_back(engine::GameObject::Create("GameManager"));
    auto* manager = objects.back()->AddComponent<FirebaseManager>();
    // A second manager destroyed before the check answers: the answer leaves it alone.
    objects.push_back(engine::GameObject::Create("GoneManager"));
    objects.back()->AddComponent<FirebaseManager>();
    engine::Player::Current().Step(0.1f);
    engine::Object::Destroy(objects.back().get());
    objects.pop_back();
    engine::Player::Current().Step(0.1f);
    // Both managers asked, so the error is logged twice, also for the one that was destroyed in
    // between. The raw `manager` pointer stays valid because the first entry of `objects` still
    // holds its object.
    ASSERT_TRUE(PumpUntil([&] {
        return CountLogs(engine::LogType::Error, "Could not resolve all Firebase dependencies: UnavailableMissing") ==
               2;
    }));
    Pump();
    EXPECT_EQ(manager->dependencyStatus, sdk::DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(FirebaseUtil::IsInitialized());
    FirebaseUtil::LogEvent("dropped", "{}");
    EXPECT_TRUE(sdk::FirebaseSdk::Instance().journal.CallsOf("LogEvent").empty());
}

TEST_F(Services, PushMessagesReachTheScriptsAsFourTexts) {
    std::vector<std::string> raised;
    // Plain assignment replaces the handlers set before, where += would add one. The second
    // assignment further down therefore leaves just the failing handler, and `raised` stays at
    // three.
    Hub::OnCloudMessageReceived = Hub::DelegateCloudMessageReceived(
        [&](const std::string& id, const std::string& title, const std::string& body, const std::string& data) {
            raised.push_back(id + "|" + title + "|" + body + "|" + data);
        });
    StartFirebase();
    auto& fb = sdk::FirebaseSdk::Instance();
    fb.SendMessage({"sender-1", "m1", std::make_pair("Hi", "Body"), {{"k", "v"}, {"a", "b"}}});
    fb.SendMessage({"sender-2", "m2", std::nullopt, {{"k", "v"}}});            // data only: three empty texts
    fb.SendMessage({"sender-3", "", std::make_pair("T", "B"), {{"k", "v"}}});  // no id: all empty
    ASSERT_TRUE(PumpUntil([&] { return raised.size() == 3; }));
    // The data keeps the order it was given in, "k" before "a". Without a notification the id is
    // left empty too, so m2 does not show up, and without an id even the title, body and data are
    // dropped, which leaves the three separators between four empty texts.
    EXPECT_EQ(raised, (std::vector<std::string>{R"(m1|Hi|Body|{"k":"v","a":"b"})", R"(|||{"k":"v"})", "|||"}));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Received a new message from: sender-2"), 1);
    // A handler that fails is logged and the message dropped.
    Hub::OnCloudMessageReceived =
        Hub::DelegateCloudMessageReceived([](const std::string&, const std::string&, const std::string&,
                                             const std::string&) { throw std::runtime_error("handler broke"); });
    fb.SendMessage({"sender-4", "m4", std::nullopt, {}});
    // The exception of the handler must not escape into the pump, or it would end this test
    // instead of being logged.
    ASSERT_TRUE(PumpUntil([&] {
        return CountLogs(engine::LogType::Error, "OnFirebaseMessageReceived NotificationToLua error: handler broke") ==
               1;
    }));
}

TEST_F(Services, FacebookLoginAnswersFromTheTokenOrThroughTheResultRules) {
    auto& fb = sdk::FacebookSdk::Instance();
    // While a token is present, LogIn answers from it with code 0 and the token as JSON, and makes
    // no SDK request, as the empty journal shows.
    fb.SetLoggedIn(sdk::AccessToken{"U1", "T1"});
    FacebookUtil::LogIn({"public_profile"}, Record());
    EXPECT_TRUE(fb.journal.CallsOf("logInWithReadPermissions").empty());
    FacebookUtil::LogInForPublish({"publish_actions"}, Record());  // always asks
    fb.SetLoggedIn(std::nullopt);
    // The codes follow from the result: a cancelled one gives 2 with its raw text, one with an
    // error gives 1 with the error, and no result at all gives 1 with empty texts. The publish
    // login above ran before a result was set and falls under the last case.
    fb.nextResult = sdk::FacebookResult{"", true, "user cancelled", ""};
    FacebookUtil::LogIn({"email", "public_profile"}, Record());
    fb.nextResult = std::nullopt;
    FacebookUtil::GetAppLink(Record());
    fb.nextResult = sdk::FacebookResult{"no network", false, "", ""};
    FacebookUtil::AppRequest("join", 1, "obj", {"a", "b"}, "d", "t", Record());
    // The results are set between the calls, yet the answers are read together: each request keeps
    // the result that was set when it was made.
    ASSERT_TRUE(PumpUntil([&] { return Got().size() == 5; }));
    EXPECT_EQ(Got(), (std::vector<std::string>{R"(0||{"user_id":"U1","access_token":"T1"})", "1||", "2|user cancelled|",
                                               "1||", "1|no network|"}));
    // The entry at index 0 belongs to the second LogIn, since the first made no request. The list
    // of permissions is joined with commas in the given order.
    EXPECT_EQ(fb.journal.CallsOf("logInWithReadPermissions").at(0).args.at(0), "email,public_profile");
    EXPECT_EQ(fb.journal.CallsOf("appRequest").at(0).args,
              (std::vector<std::string>{"join", "1", "obj", "a,b", "d", "t"}));
}

TEST_F(Services, FacebookInitFetchesTheDeferredLinkOnlyForALiveFunction) {
    auto& fb = sdk::FacebookSdk::Instance();
    fb.deferredAppLink = "talmorex://invite?from=7";
    // Init returns before the SDK has completed, which leaves time to take the stored function
    // away on the next line.
    FacebookUtil::Init(Record());
    FacebookUtil::initCB = lua::Function();  // gone before the SDK completes
    ASSERT_TRUE(PumpUntil([&] { return fb.isInitialized(); }));
    Pump();
    EXPECT_TRUE(fb.journal.CallsOf("fetchDeferredAppLink").empty());
    // Without a live function the completion does nothing further: the share dialog is not
    // switched to native either.
    EXPECT_FALSE(fb.shareDialogNative());

    FacebookUtil::Init(Record());
    ASSERT_TRUE(PumpUntil([] { return !FacebookUtil::GetDefferedLink().empty(); }));
    EXPECT_EQ(FacebookUtil::GetDefferedLink(), "talmorex://invite?from=7");
    EXPECT_TRUE(fb.shareDialogNative());
    // One entry proves that the function of the first Init was never called, even though the SDK
    // did complete.
    EXPECT_EQ(Got(), (std::vector<std::string>{"0"}));

    FacebookUtil::LogAppEvent("open", "[1,2]");  // no object: no parameters
    // 1.5 has an exact float value, so the six decimals in the journal are not subject to
    // rounding. The parameters go through as the JSON text itself.
    FacebookUtil::LogPurchase(1.5f, "EUR", R"({"sku":"gold"})");
    EXPECT_EQ(fb.journal.CallsOf("logAppEvent").at(0).args, (std::vector<std::string>{"open", "", ""}));
    EXPECT_EQ(fb.journal.CallsOf("logPurchase").at(0).args,
              (std::vector<std::string>{"1.500000", "EUR", R"({"sku":"gold"})"}));
    EXPECT_THROW(FacebookUtil::ShareLink("not a uri", "t", "d", "https://x.example/p.png", Record()),
                 std::invalid_argument);
    EXPECT_THROW(FacebookUtil::FeedShare("", "https://x.example", "n", "c", "d", "relative/pic.png", "", Record()),
                 std::invalid_argument);
    // Addresses are checked before the SDK is called: the text that is no URI and the relative
    // picture path both throw, and neither request is recorded.
    EXPECT_TRUE(fb.journal.CallsOf("shareLink").empty());
    EXPECT_TRUE(fb.journal.CallsOf("feedShare").empty());
}

TEST_F(Services, ShareSheetSharesTextAndPicturesAndReportsTheOutcome) {
    auto& sheet = sdk::ShareSheet::Instance();
    hall::ShareSheetUtil::ShareText(
        R"({"title":"Hall","text":"Come play","target":[{"packageName":"com.chat","className":"Main"}]})", Record());
    engine::Texture2D picture(4, 4);
    TempDir cache;  // the suite's whole run may run beside this test
    // Shared pictures are written to this folder, so it has to be set before the first
    // ShareTexture call.
    engine::Application::set_temporaryCachePath(cache.path().string());
    // Set after the text was shared, so the first answer reports 1 for shared and the two pictures
    // report 2 for not shared. The second field is the app picked in the sheet, which need not be
    // a listed target: com.example.chat against com.chat.
    sheet.nextOutcome = sdk::ShareOutcome::NotShared;
    // The requested name is cut down to its last part, "../../escape.png" to "escape.png". The
    // call after it gives no name and gets "Image.png".
    hall::ShareSheetUtil::ShareTexture(&picture, R"({"createdFileName":"../../escape.png"})", Record());
    hall::ShareSheetUtil::ShareTexture(&picture, "{}", Record());
    ASSERT_TRUE(PumpUntil([&] { return Got().size() == 3; }));
    EXPECT_EQ(Got(), (std::vector<std::string>{"1|com.example.chat", "2|com.example.chat", "2|com.example.chat"}));
    ASSERT_EQ(sheet.requests.size(), 3u);
    EXPECT_EQ(sheet.requests[0].title, "Hall");
    EXPECT_EQ(sheet.requests[0].text, "Come play");
    EXPECT_EQ(sheet.requests[0].targets.at(0).packageName, "com.chat");
    // The file name stays inside the temporary folder.
    EXPECT_EQ(std::filesystem::path(sheet.requests[1].files.at(0)).filename(), "escape.png");
    EXPECT_EQ(std::filesystem::path(sheet.requests[1].files.at(0)).parent_path(),
              std::filesystem::path(engine::Application::temporaryCachePath()));
    EXPECT_EQ(std::filesystem::path(sheet.requests[2].files.at(0)).filename(), "Image.png");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "NotShared, selected app: com.example.chat"), 2);
    EXPECT_THROW(hall::ShareSheetUtil::ShareText("nope", Record()), std::invalid_argument);
    // A target needs its class name as well as its package name, so this one throws.
    EXPECT_THROW(hall::ShareSheetUtil::ShareText(R"({"target":[{"packageName":"p"}]})", Record()),
                 std::invalid_argument);
    // Still three requests, so both bad calls threw before the sheet was opened.
    EXPECT_EQ(sheet.requests.size(), 3u);
    // The sheet leaves the written pictures in place, so the test deletes them itself.
    for (const auto& r : sheet.requests)
        for (const auto& f : r.files) std::filesystem::remove(f);
    // The path is static and would otherwise still name this test's folder in the tests that
    // follow.
    engine::Application::set_temporaryCachePath("");
}

}  // namespace
