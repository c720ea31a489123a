// The store facade and the pay relay: requests only on Android, answers as hub notifications.
#include "bridge_fixture.h"
#include "engine/core/application.h"
#include "platform/google_play_util.h"

using engine::LogType;
using hall::GooglePlayUtil;
using Hub = hall::TALMOREX_NotificationToLua;

namespace platform_test {
namespace {

// The bridge fixture is set up first, then the platform is switched to Android, since off Android
// the facade answers 999 and never reaches the activity.
class Store : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        engine::Application::set_platform(engine::RuntimePlatform::Android);
    }
};

TEST_F(Store, PurchaseAndConsumeRoundTrips) {
    MakeBridge();
    // The non-ASCII note and the trailing newline are there so that trimming or re-encoding on the
    // way through the relay would show up in the comparison.
    const std::string answer = "{\"code\":0,\"sku\":\"gold.100\",\"note\":\"金币\"}\n";
    // The scripted 3 is what RequestPay must hand back at once; the JSON answer arrives
    // separately, through the pay callback, once the test pumps.
    activity->AnswerThenSend("requestGooglePlayPay", "(Ljava/lang/String;Ljava/lang/String;)I", std::int32_t{3},
                             {"OnAndroidPayRespone", answer, 0.005, true});
    activity->AnswerThenSend("requestGooglePlayConsume", "(Ljava/lang/String;)V", {},
                             {"OnAndroidConsumeRespone", std::string("consumed"), 0.005, true});
    std::vector<std::string> paid, consumed;
    Hub::OnGooglePlayPayCallback = [&](const std::string& s) { paid.push_back(s); };
    Hub::OnGooglePlayConsumeCallback = [&](const std::string& s) { consumed.push_back(s); };

    EXPECT_EQ(GooglePlayUtil::RequestPay("order-7", "gold.100"), 3);
    // Comparing whole vectors also checks the count: a second delivery before the pump ended would
    // make the lists differ.
    ASSERT_TRUE(PumpUntil([&] { return !paid.empty(); }));
    EXPECT_EQ(paid, std::vector<std::string>{answer});  // byte for byte
    GooglePlayUtil::RequestConsume("gold.100");
    ASSERT_TRUE(PumpUntil([&] { return !consumed.empty(); }));
    EXPECT_EQ(consumed, std::vector<std::string>{"consumed"});
    // No answer is scripted for the query, so its log line is all that is checked.
    GooglePlayUtil::RequestQuery("gold.100,gold.500");
    EXPECT_EQ(CountLogs(LogType::Log, "GooglePlayUtil.RequestPay:order-7"), 1);
    EXPECT_EQ(CountLogs(LogType::Log, "GooglePlayUtil.RequestConsume:gold.100"), 1);
    EXPECT_EQ(CountLogs(LogType::Log, "GooglePlayUtil.RequestQuery:gold.100,gold.500"), 1);
}

TEST_F(Store, OffAndroidNothingIsCalledOrLogged) {
    // The bridge is fully made here, so the empty call list comes from the platform check and not
    // from a missing bridge.
    MakeBridge();
    for (auto platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::IPhonePlayer}) {
        engine::Application::set_platform(platform);
        EXPECT_EQ(GooglePlayUtil::RequestPay("o", "s"), 999);
        GooglePlayUtil::RequestQuery("a");
        GooglePlayUtil::RequestConsume("s");
    }
    EXPECT_TRUE(activity->calls().empty());
    EXPECT_TRUE(logs.empty());
}

TEST_F(Store, RequestsInheritTheBridgeFailures) {
    // The order matters: this call has to run before MakeBridge, and the consume call before Init,
    // because each stage fails with its own exception.
    EXPECT_THROW(GooglePlayUtil::RequestPay("o", "s"), engine::ScriptError);  // no bridge
    MakeBridge(/*init=*/false);
    EXPECT_THROW(GooglePlayUtil::RequestConsume("s"), engine::JavaException);  // before Init
    Hub::OnGooglePlayPayCallback = [](const std::string&) {};
    hall::Client::Init();
    // Now the bridge is ready and the Java method itself throws; the caller must see that as a
    // JavaException, not as a return code.
    activity->Throw("requestGooglePlayPay", "(Ljava/lang/String;Ljava/lang/String;)I", "android.os.RemoteException",
                    "billing service gone");
    EXPECT_THROW(GooglePlayUtil::RequestPay("o", "s"), engine::JavaException);
}

}  // namespace
}  // namespace platform_test
