// The bridge against the scriptable activity: every facade operation reaches the activity with
// its method name and Java signature, the activity's messages raise their hub fields on the main
// thread, permissions, calls before Init, Java exceptions and malformed answers.
#include <functional>
#include <set>

#include "bridge_fixture.h"
#include "engine/core/application.h"
#include "engine/device/activity_methods.h"
#include "framework/util.h"
#include "platform/android_behaviour.h"
#include "platform/google_play_util.h"

using engine::JavaArgs;
using engine::JavaBytes;
using engine::JavaLongs;
using engine::JavaValue;
using engine::LogType;
using hall::Client;
using Hub = hall::TALMOREX_NotificationToLua;

namespace platform_test {
namespace {

// Traffic is tested in both directions. Calls on the facade go down to a scripted activity that
// records method, signature and arguments and plays back prepared answers or exceptions. Messages
// sent by the activity go up: they wait until Pump drains the main thread and then raise a hub
// field. Most tests therefore call MakeBridge first, act, pump if an answer is due, and only then
// check the records, hub fields and logs.
class AndroidBridge : public BridgeFixture {};

// One row per operation: how to call it, what must arrive at the activity, and what must come
// back.
struct ForwardCase {
    const char* operation;
    // Operations without a result return an empty JavaValue, so they can be compared with an empty
    // answer like the others.
    std::function<JavaValue()> call;
    const char* method;
    const char* signature;
    JavaArgs args;
    JavaValue answer;  // what the activity answers; the operation must return it unchanged
};

// Two operations may share one Java method: GetDeviceId and GetUUID both end at genRoyalID. A new
// facade operation needs a row here, and so does a new activity method, because the test below
// also checks the activity's own list.
std::vector<ForwardCase> ForwardCases() {
    using S = std::string;
    return {
        {"GetDeviceId",
         [] { return JavaValue(Client::GetDeviceId()); },
         "genRoyalID",
         "()Ljava/lang/String;",
         {},
         S("dev-1")},
        {"GetUUID", [] { return JavaValue(Client::GetUUID()); }, "genRoyalID", "()Ljava/lang/String;", {}, S("dev-1")},
        {"ShowToast",
         [] {
             // Text outside ASCII has to arrive unchanged.
             Client::ShowToast("你好");
             return JavaValue();
         },
         "showToast",
         "(Ljava/lang/String;)V",
         {S("你好")},
         {}},
        {"ShowInAppReview",
         [] {
             Client::ShowInAppReview();
             return JavaValue();
         },
         "showInAppReview",
         "()V",
         {},
         {}},
        {"GetDeviceLanguage",
         [] { return JavaValue(Client::GetDeviceLanguage()); },
         "getDeviceLanguage",
         "()Ljava/lang/String;",
         {},
         S("pt-BR")},
        {"GetAbsolutePath",
         [] { return JavaValue(Client::GetAbsolutePath()); },
         "getAbsolutePath",
         "()Ljava/lang/String;",
         {},
         S("/data/x")},
        {"OpenPhotoAlbum",
         [] {
             Client::OpenPhotoAlbum();
             return JavaValue();
         },
         "getImageContent",
         "()V",
         {},
         {}},
        {"GotoAppStore",
         [] {
             Client::GotoAppStore("market://x");
             return JavaValue();
         },
         "gotoGooglePlayStore",
         "(Ljava/lang/String;)V",
         {S("market://x")},
         {}},
        {"IsEmulator", [] { return JavaValue(Client::IsEmulator()); }, "checkIsEmulator", "()Z", {}, true},
        {"InstallAPK",
         [] {
             Client::InstallAPK("/sdcard/a.apk");
             return JavaValue();
         },
         "installAPK",
         "(Ljava/lang/String;)V",
         {S("/sdcard/a.apk")},
         {}},
        {"Vibrate",
         [] {
             // The plain 150 must be widened to 64 bits, since the Java parameter is a long. An
             // int would produce the signature (I)V and miss the method.
             Client::Vibrate(150);
             return JavaValue();
         },
         "vibrate",
         "(J)V",
         {std::int64_t{150}},
         {}},
        {"VibrateWithAmplitude",
         [] {
             // 5000000000 is above the 32-bit maximum of 2147483647, so a duration cut to an int
             // on the way would show up here. The amplitude stays an int.
             Client::VibrateWithAmplitude(5000000000LL, 128);
             return JavaValue();
         },
         "vibrateWithAmplitude",
         "(JI)V",
         {std::int64_t{5000000000LL}, std::int32_t{128}},
         {}},
        {"VibratePattern",
         [] {
             // Fractions are cut toward zero: 100.9 becomes 100 and -3.7 becomes -3, where
             // rounding down would give -4.
             Client::VibratePattern({100.9, 200, -3.7}, 1);
             return JavaValue();
         },
         "vibratePattern",
         "([JI)V",
         {JavaLongs{100, 200, -3}, std::int32_t{1}},
         {}},
        {"SystemVibrate",
         [] {
             Client::SystemVibrate(3);
             return JavaValue();
         },
         "systemVibrate",
         "(I)V",
         {std::int32_t{3}},
         {}},
        {"CancelVibrate",
         [] {
             Client::CancelVibrate();
             return JavaValue();
         },
         "cancelVibrate",
         "()V",
         {},
         {}},
        {"SaveToPhotoAlbum",
         [] {
             // The data ends in a zero byte, which must be passed on by length and not taken as
             // the end of a text.
             return JavaValue(Client::SaveToPhotoAlbum(JavaBytes{0xFF, 0xD8, 0}));
         },
         "saveImage2Album",
         "([B)Z",
         {JavaBytes{0xFF, 0xD8, 0}},
         true},
        {"SetActivityAlias",
         [] {
             Client::SetActivityAlias("Gold");
             return JavaValue();
         },
         "setActivityAlias",
         "(Ljava/lang/String;)V",
         {S("Gold")},
         {}},
        {"SetActivityAliasImmediately",
         [] { return JavaValue(Client::SetActivityAliasImmediately("Gold")); },
         "setActivityAliasImmediately",
         "(Ljava/lang/String;)Z",
         {S("Gold")},
         true},
        {"GetAdvertisingId",
         [] { return JavaValue(Client::GetAdvertisingId()); },
         "getAdvertisingId",
         "()Ljava/lang/String;",
         {},
         S("ad-id")},
        {"GetAndroidSdkInt",
         [] { return JavaValue(Client::GetAndroidSdkInt()); },
         "getAndroidSdkInt",
         "()I",
         {},
         std::int32_t{34}},
        {"Copy2Clipboard",
         [] {
             // This one enters through Util instead of Client, but has to end at the same
             // activity.
             HallFramework::Util::CopyToClipboard("code 42");
             return JavaValue();
         },
         "copy2Clipboard",
         "(Ljava/lang/String;)V",
         {S("code 42")},
         {}},
        {"GooglePlayUtil.RequestPay",
         [] { return JavaValue(hall::GooglePlayUtil::RequestPay("order-1", "gold.100")); },
         "requestGooglePlayPay",
         "(Ljava/lang/String;Ljava/lang/String;)I",
         {S("order-1"), S("gold.100")},
         std::int32_t{7}},
        {"GooglePlayUtil.RequestQuery",
         [] {
             // The comma-separated text travels as a single argument; nothing splits it on the
             // way.
             hall::GooglePlayUtil::RequestQuery("a,b");
             return JavaValue();
         },
         "requestGooglePlayQuery",
         "(Ljava/lang/String;)V",
         {S("a,b")},
         {}},
        {"GooglePlayUtil.RequestConsume",
         [] {
             hall::GooglePlayUtil::RequestConsume("gold.100");
             return JavaValue();
         },
         "requestGooglePlayConsume",
         "(Ljava/lang/String;)V",
         {S("gold.100")},
         {}},
    };
}

TEST_F(AndroidBridge, EveryOperationReachesTheActivityWithItsNameAndSignature) {
    engine::Application::set_platform(engine::RuntimePlatform::Android);
    MakeBridge();
    InstallPlatformServices();
    std::set<std::string> reached;
    for (const auto& c : ForwardCases()) {
        SCOPED_TRACE(c.operation);
        // Answers are stored by method and signature together, so a call with the right name but
        // other parameter types does not find its answer.
        activity->Answer(c.method, c.signature, c.answer);
        std::size_t before = activity->calls().size();
        JavaValue result = c.call();
        // Exactly one Java call per operation. The assertion also protects the next line, which
        // would otherwise look at the call of an earlier row.
        ASSERT_EQ(activity->calls().size(), before + 1);
        const auto& call = activity->calls().back();
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature);
        // The argument types count as well as the values: a 32-bit 150 is not equal to a 64-bit
        // 150.
        EXPECT_TRUE(call.args == c.args);
        EXPECT_TRUE(result == c.answer);
        // Name and signature form the key, so an overload with other parameters would have to be
        // reached separately.
        reached.insert(std::string(c.method) + c.signature);
    }
    // Every method the activity declares is reached by some operation.
    for (const auto& m : engine::ActivityMethods())
        EXPECT_TRUE(reached.contains(std::string(m.name) + m.signature)) << m.name;
    EXPECT_EQ(CountLogs(LogType::Log, "[Log]OpenPhotoAlbum~!!!!!"), 1);
    EXPECT_EQ(CountLogs(LogType::Log, "GooglePlayUtil.RequestPay:order-1"), 1);
}

TEST_F(AndroidBridge, OperationsThatDoNotTouchTheActivity) {
    std::vector<std::string> opened;
    engine::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    // No bridge in the scene at all.
    Client::OpenURL("https://example.org/?a=1");
    Client::GotoAppStoreComment("market://details");
    Client::GetAge();
    // Only OpenURL gets to the handler. GotoAppStoreComment leaves no trace, although it was given
    // an address too.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/?a=1"});
    EXPECT_TRUE(activity->calls().empty());
    // Without a bridge object the failure is a ScriptError. With a bridge that was not initialised
    // it is a JavaException, as a later test shows.
    EXPECT_THROW(Client::GetDeviceId(), engine::ScriptError);
    // The handler refers to a local vector, so it has to be removed before the test returns.
    engine::Application::SetOpenURLHandler({});
}

TEST_F(AndroidBridge, VibratePatternConversion) {
    MakeBridge();
    struct Case {
        std::vector<double> in;
        JavaLongs out;
    };
    const double nan = std::nan("");
    // Values outside the 32-bit range stop at its ends, even though the Java array holds longs:
    // 1e12 becomes 2147483647. NaN becomes 0, and -0.5 is cut to 0.
    for (const auto& c : std::vector<Case>{{{100.9, 200, -3.7}, {100, 200, -3}},
                                           {{}, {}},
                                           {{1e12, -1e12, nan, -0.5}, {2147483647, -2147483648LL, 0, 0}}}) {
        Client::VibratePattern(c.in, -1);
        // The last call is copied, so it stays valid after the list returned by CallsOf is gone.
        auto call = activity->CallsOf("vibratePattern").back();
        EXPECT_EQ(std::get<JavaLongs>(call.args.at(0)), c.out);
        EXPECT_EQ(std::get<std::int32_t>(call.args.at(1)), -1);
    }
    // Three calls for three rows: the empty pattern is sent to the activity as an empty array and
    // not skipped.
    EXPECT_EQ(activity->CallsOf("vibratePattern").size(), 3u);
}

TEST_F(AndroidBridge, BeforeInitVibrationsLogAndOtherCallsFail) {
    // The bridge object exists, but Init has not run, so there is no activity to call yet.
    MakeBridge(/*init=*/false);
    struct Case {
        const char* line;
        std::function<void()> call;
    };
    // The five vibration calls share one rule before Init: each logs an error with its own name
    // and returns. A caller gets no exception and has only the log to go by.
    std::vector<Case> cases = {
        {"Vibrate m_JavaActivity is null", [] { Client::Vibrate(10); }},
        {"VibratePattern m_JavaActivity is null",
         [] {
             Client::VibratePattern({1, 2}, 0);
         }},
        {"VibrateWithAmplitude m_JavaActivity is null", [] { Client::VibrateWithAmplitude(10, 5); }},
        {"SystemVibrate m_JavaActivity is null", [] { Client::SystemVibrate(1); }},
        {"CancelVibrate m_JavaActivity is null", [] { Client::CancelVibrate(); }},
    };
    for (const auto& c : cases) {
        EXPECT_NO_THROW(c.call());
        EXPECT_EQ(CountLogs(LogType::Error, c.line), 1) << c.line;
    }
    // Calls outside the vibration group throw instead of logging, whether they return a value or
    // not.
    EXPECT_THROW(Client::ShowToast("x"), engine::JavaException);
    EXPECT_THROW(Client::GetDeviceId(), engine::JavaException);
    EXPECT_TRUE(activity->calls().empty());

    // A permission request before Init still prompts; its answer goes nowhere.
    int raised = 0;
    // This adds a handler to the field, where most other tests assign and so replace whatever was
    // there.
    Hub::OnPermissionCallback += Hub::DelegateOnPermissionCallback([&](const std::string&, int) { ++raised; });
    permissions->SetAnswer("CAMERA", engine::PermissionAnswer::Granted);
    Client::RequestPermission("CAMERA");
    Pump();
    // The prompt comes from the permission service and not from the activity, which is why it
    // appears even without Init.
    EXPECT_EQ(permissions->prompts(), std::vector<std::string>{"CAMERA"});
    EXPECT_EQ(raised, 0);
}

TEST_F(AndroidBridge, JavaExceptionsAndMissingMethodsAreErrorsOfTheCall) {
    MakeBridge();
    activity->Throw("showToast", "(Ljava/lang/String;)V", "java.lang.IllegalStateException", "no window");
    // A try block is used here because both the Java class and the message are inspected. The text
    // of what() joins them with a colon.
    try {
        Client::ShowToast("x");
        FAIL();
    } catch (const engine::JavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException");
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: no window");
    }
    // An activity whose method has another signature: the call does not match it.
    auto other = std::make_shared<engine::FakeActivity>();
    // This activity knows vibrate with an int, while the facade calls it with a long. Java looks
    // methods up by exact signature, so the number is not converted to fit.
    other->Answer("vibrate", "(I)V");
    engine::SetCurrentActivity(other);
    // Init has to run again, because the bridge keeps the activity it found the last time.
    Client::Init();
    EXPECT_THROW(Client::Vibrate(10), engine::JavaException);
    // The failed attempt is still recorded, which lets the test see the signature that was tried.
    ASSERT_EQ(other->calls().size(), 1u);
    EXPECT_EQ(other->calls()[0].signature, "(J)V");
    // No activity in the player class: Init leaves it empty.
    engine::SetCurrentActivity(nullptr);
    // A missing activity is not an error in Init itself; the handle is simply left null.
    Client::Init();
    EXPECT_TRUE(hall::AndroidSDKManager::m_JavaActivity.IsNull());
}

// Records every hub field the bridge raises.
struct HubRecorder {
    std::vector<std::pair<std::string, std::string>> raised;
    // Once a field is raised on another thread this stays false, so one check at the end covers
    // the whole run.
    bool allOnMain = true;
    void Note(const std::string& field, const std::string& arg) {
        allOnMain = allOnMain && engine::MainThread::IsCurrent();
        raised.emplace_back(field, arg);
    }
    // The handlers capture this recorder, so no message may be pumped after it goes out of scope.
    // Assigning replaces earlier handlers, so each message is noted once.
    void AssignAll() {
        Hub::OnGooglePlayPayCallback = [this](const std::string& s) { Note("OnGooglePlayPayCallback", s); };
        Hub::OnGooglePlayConsumeCallback = [this](const std::string& s) { Note("OnGooglePlayConsumeCallback", s); };
        Hub::OnInAppReviewCallBack = [this](const std::string& s) { Note("OnInAppReviewCallBack", s); };
        // The bytes are copied by range, which keeps zero bytes inside the picture.
        Hub::OnPickPhotoBytesBack = [this](const lua::Bytes& b) {
            Note("OnPickPhotoBytesBack", std::string(b.begin(), b.end()));
        };
        Hub::OnKeyboardBecameVisible = [this](const std::string& s) { Note("OnKeyboardBecameVisible", s); };
        Hub::OnKeyboardBecameHidden = [this](const std::string& s) { Note("OnKeyboardBecameHidden", s); };
    }
};

// The payload is what the activity sends and raisedWith is what the hub field must receive. The
// two differ only where the bridge decodes the payload.
struct MessageCase {
    const char* message;
    const char* payload;
    const char* field;
    // A std::string, because the expected bytes may include a zero that would end a plain C
    // string.
    std::string raisedWith;
};

// Message names are matched letter by letter, so the spelling "Respone" is part of the contract
// with the activity. The picture row has a line break inside its Base64 text, which the decoder
// must skip, and gives its length of 4 explicitly because the last expected byte is zero.
const std::vector<MessageCase> kMessages = {
    {"OnAndroidPayRespone", "{\"code\":0,\"order\":\"订单-1\"}", "OnGooglePlayPayCallback",
     "{\"code\":0,\"order\":\"订单-1\"}"},
    {"OnAndroidConsumeRespone", "consumed gold.100", "OnGooglePlayConsumeCallback", "consumed gold.100"},
    {"OnGoogleInAppReviewResponse", "done", "OnInAppReviewCallBack", "done"},
    {"OnReturnImageBytes", "/9j/\nAA==", "OnPickPhotoBytesBack", std::string("\xFF\xD8\xFF\x00", 4)},
    {"KeyboardBecameVisible", "312", "OnKeyboardBecameVisible", "312"},
    {"KeyboardBecameHidden", "0", "OnKeyboardBecameHidden", "0"},
};

TEST_F(AndroidBridge, EachMessageRaisesOnlyItsHubFieldOnTheMainThread) {
    MakeBridge();
    HubRecorder rec;
    rec.AssignAll();
    for (const auto& c : kMessages) {
        SCOPED_TRACE(c.message);
        // Cleared for each message, so the size check below proves that this message raised one
        // field and no other.
        rec.raised.clear();
        activity->Send({c.message, std::string(c.payload)});
        EXPECT_TRUE(rec.raised.empty());  // delivered later, on the main thread's drain
        Pump();
        ASSERT_EQ(rec.raised.size(), 1u);
        EXPECT_EQ(rec.raised[0].first, c.field);
        EXPECT_EQ(rec.raised[0].second, c.raisedWith);
    }
    EXPECT_TRUE(rec.allOnMain);
    EXPECT_EQ(CountLogs(LogType::Log, "====OnReturnImageBytes===="), 1);
}

TEST_F(AndroidBridge, AnswersFromAnotherThreadAreRaisedOnTheMainThread) {
    MakeBridge();
    HubRecorder rec;
    rec.AssignAll();
    // These are sent after 5 ms from another thread. Their order of arrival is not promised, so
    // the test waits for the number of entries and does not compare their order.
    for (const auto& c : kMessages) activity->Send({c.message, std::string(c.payload), 0.005, true});
    ASSERT_TRUE(PumpUntil([&] { return rec.raised.size() == kMessages.size(); }));
    EXPECT_TRUE(rec.allOnMain);
}

TEST_F(AndroidBridge, UnassignedFieldsDropAnswersQuietly) {
    MakeBridge();
    // All payloads in the table are well formed, so the only unusual thing here is that nobody
    // listens, and that alone must not cause a warning, an error or an exception in the log.
    for (const auto& c : kMessages) activity->Send({c.message, std::string(c.payload)});
    Pump();
    EXPECT_EQ(CountLogs(LogType::Warning), 0);
    EXPECT_EQ(CountLogs(LogType::Error), 0);
    EXPECT_EQ(CountLogs(LogType::Exception), 0);
}

TEST_F(AndroidBridge, PickedPictureCases) {
    MakeBridge();
    HubRecorder rec;
    rec.AssignAll();
    // No text at all means no picture: the field is not raised and not even the usual log line
    // appears.
    activity->Send({"OnReturnImageBytes", std::nullopt});
    Pump();
    EXPECT_TRUE(rec.raised.empty());
    EXPECT_TRUE(logs.empty());

    // An empty text is different from a missing one: it decodes to zero bytes, and the field is
    // raised with them.
    activity->Send({"OnReturnImageBytes", std::string()});
    Pump();
    ASSERT_EQ(rec.raised.size(), 1u);
    EXPECT_EQ(rec.raised[0].second, "");

    rec.raised.clear();
    // The star is not a Base64 character. The script gets nothing, not even the part before it,
    // and the error goes to the log.
    activity->Send({"OnReturnImageBytes", std::string("not*base64")});
    Pump();
    EXPECT_TRUE(rec.raised.empty());
    EXPECT_EQ(CountLogs(LogType::Error, "not a Base64 text"), 1);

    // The script's handler fails: logged, the host stays as it was.
    Hub::OnPickPhotoBytesBack = [](const lua::Bytes&) { throw std::runtime_error("handler broke"); };
    // This text is valid Base64, so decoding succeeds and the logged error can only come from the
    // handler. The exception must not escape from Pump.
    activity->Send({"OnReturnImageBytes", std::string("aGk=")});
    Pump();
    EXPECT_EQ(CountLogs(LogType::Error, "handler broke"), 1);
}

TEST_F(AndroidBridge, MalformedAnswersLeaveAClearLineAndStillPassThrough) {
    MakeBridge();
    HubRecorder rec;
    rec.AssignAll();
    // 3 << 20 is 3145728, the byte count the warning has to report.
    const std::string huge(3 << 20, 'x');
    activity->Send({"OnAndroidPayRespone", std::string()});
    // A missing text still raises the payment field, with an empty string, unlike a missing
    // picture, which raises nothing.
    activity->Send({"OnAndroidPayRespone", std::nullopt});
    activity->Send({"OnAndroidConsumeRespone", huge});
    activity->Send({"KeyboardBecameVisible", std::string("tall")});
    activity->Send({"OnAndroidPayResponse", std::string("misspelt")});  // no such message
    // The last value names the receiving object. No object has this name, so the message is lost
    // with an error.
    activity->Send({"OnAndroidPayRespone", std::string("x"), 0, false, "NoSuchObject"});
    Pump();
    // Six messages were sent and four arrive. Odd payloads are passed on with a warning, while an
    // unknown message name or an unknown object stops the message.
    ASSERT_EQ(rec.raised.size(), 4u);
    EXPECT_EQ(rec.raised[0], (std::pair<std::string, std::string>{"OnGooglePlayPayCallback", ""}));
    EXPECT_EQ(rec.raised[1], (std::pair<std::string, std::string>{"OnGooglePlayPayCallback", ""}));
    // Only the size is compared, so a failure does not print three million characters.
    EXPECT_EQ(rec.raised[2].second.size(), huge.size());
    EXPECT_EQ(rec.raised[3].second, "tall");
    EXPECT_EQ(CountLogs(LogType::Warning, "OnAndroidPayRespone: the activity sent an empty text"), 1);
    EXPECT_EQ(CountLogs(LogType::Warning, "OnAndroidPayRespone: the activity sent no text"), 1);
    EXPECT_EQ(CountLogs(LogType::Warning, "OnAndroidConsumeRespone: the activity sent 3145728 bytes"), 1);
    EXPECT_EQ(CountLogs(LogType::Warning, "KeyboardBecameVisible: not a height: tall"), 1);
    EXPECT_EQ(CountLogs(LogType::Error, "SendMessage OnAndroidPayResponse has no receiver!"), 1);
    EXPECT_EQ(CountLogs(LogType::Error, "no scene object named NoSuchObject"), 1);
    for (const auto& l : logs) EXPECT_LT(l.message.size(), 200u);  // the huge text is never echoed
}

TEST_F(AndroidBridge, PermissionAnswersMapToTheirCodes) {
    MakeBridge();
    std::vector<std::pair<std::string, int>> answers;
    bool onMain = true;
    Hub::OnPermissionCallback = [&](const std::string& p, int code) {
        // Kept as a running result, since the handler runs several times, later also for an answer
        // that starts on another thread.
        onMain = onMain && engine::MainThread::IsCurrent();
        answers.emplace_back(p, code);
    };
    permissions->SetAnswer("CAMERA", engine::PermissionAnswer::Granted);
    permissions->SetAnswer("RECORD_AUDIO", engine::PermissionAnswer::Denied);
    permissions->SetAnswer("STORAGE", engine::PermissionAnswer::DeniedAndDontAskAgain);
    permissions->SetAnswer("LOCATION", std::nullopt);  // dismissed
    // The granted state is separate from the scripted answer. It is what CheckPermission reads,
    // and it does not stop RequestPermission from prompting.
    permissions->SetGranted("CAMERA", true);
    for (const char* p : {"CAMERA", "RECORD_AUDIO", "STORAGE", "LOCATION"}) Client::RequestPermission(p);
    Pump();
    // Granted is 0, denied is 1 and denied for good is 2. The dismissed LOCATION prompt raises
    // nothing, so a script waiting for an answer to each request would wait forever.
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, int>>{{"CAMERA", 0}, {"RECORD_AUDIO", 1}, {"STORAGE", 2}}));

    // Checks never prompt.
    EXPECT_TRUE(Client::CheckPermission("CAMERA"));
    EXPECT_FALSE(Client::CheckPermission("STORAGE"));
    // Four requests made four prompts, CAMERA included although it was already granted, and the
    // two checks added none.
    EXPECT_EQ(permissions->prompts().size(), 4u);

    // Answers from the platform's own thread still reach the hub on the main thread.
    answers.clear();
    permissions->AnswerFromWorker(0.005);
    Client::RequestPermission("STORAGE");
    // The answer starts on a worker thread after a delay, so a single Pump could run too early.
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, int>>{{"STORAGE", 2}}));
    EXPECT_TRUE(onMain);
}

TEST_F(AndroidBridge, DestroyedBridgeIgnoresLatePermissionAnswers) {
    MakeBridge();
    int raised = 0;
    Hub::OnPermissionCallback = [&](const std::string&, int) { ++raised; };
    permissions->SetAnswer("CAMERA", engine::PermissionAnswer::Granted);
    Client::RequestPermission("CAMERA");
    // Destroyed after the request but before the pump, so the answer finds its bridge gone. It
    // must be dropped without raising the field.
    engine::Object::DestroyImmediate(bridgeObject.get());
    Pump();
    EXPECT_EQ(raised, 0);
}

}  // namespace
}  // namespace platform_test

namespace platform_test {
namespace {

// The type passes itself to its base template, which gives it its own static instance, separate
// from that of other behaviours.
struct ToolBridge : hall::AndroidBehaviour<ToolBridge> {
    // Written with dots here, while the class is defined below under the same name with slashes.
    // Both forms have to lead to the same class.
    std::string javaClassName() const override { return "com.talmorex.tools.Bridge"; }
};

TEST_F(AndroidBridge, AndroidBehaviourReleasesItsClassHandleEvenWhenTheCallFails) {
    engine::JavaClassDefinition def;
    def.staticFields.emplace_back("version", JavaValue(std::int32_t{12}));
    // Name and signature must both match, so the C++ argument type decides whether a method is
    // found: std::int64_t gives (J)V and std::int32_t gives (I)V.
    def.staticMethods = [](const std::string& method, const std::string& signature, const JavaArgs& args) -> JavaValue {
        if (method == "echo" && signature == "(Ljava/lang/String;)Ljava/lang/String;") return args.at(0);
        if (method == "ping" && signature == "(J)V") return {};
        throw engine::JavaException("java.lang.NoSuchMethodError", method + signature);
    };
    engine::JavaRuntime::DefineClass("com/talmorex/tools/Bridge", def);
    auto go = engine::GameObject::Create("Tools");
    auto* tool = go->AddComponent<ToolBridge>();
    EXPECT_EQ(ToolBridge::instance.get(), tool);

    // Taken after the component exists, so only handles opened by the calls below are counted.
    int baseline = engine::JavaRuntime::LiveHandles();
    EXPECT_EQ(tool->CallStatic<std::string>("echo", "hi"), "hi");
    tool->CallStatic("ping", std::int64_t{5});
    EXPECT_EQ(tool->GetStatic<std::int32_t>("version"), 12);
    // The same method as before with a 32-bit argument: the signature becomes (I)V and the lookup
    // fails.
    EXPECT_THROW(tool->CallStatic("ping", std::int32_t{5}), engine::JavaException);
    EXPECT_THROW(tool->GetStatic<std::int32_t>("missing"), engine::JavaException);
    EXPECT_THROW(tool->GetStatic<std::string>("version"), engine::JavaException);  // wrong type
    // Checked after three successful and three failed calls. A handle released only on the normal
    // path would leave the count three too high.
    EXPECT_EQ(engine::JavaRuntime::LiveHandles(), baseline);
}

}  // namespace
}  // namespace platform_test
