// Native messages to named scene objects, the permission service's one-answer rule and thread
// hand-off, and the desktop activity's answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/type_registry.h"
#include "engine/device/activity.h"
#include "engine/device/activity_methods.h"
#include "engine/device/clipboard.h"
#include "engine/device/fake_permission.h"
#include "engine/device/native_message.h"
#include "engine/device/native_timer.h"
#include "engine/device/permission_service.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Receives native messages: "Answer" with its text or null.
struct Receiver : Behaviour {
    std::vector<std::pair<std::string, bool>> got;  // (text, on main thread)
    // Null is noted here and adds nothing to got, so the two are counted apart.
    bool sawNull = false;
    void Answer(const Variant& v) {
        if (v.isNull())
            sawNull = true;
        else
            got.emplace_back(v.AsString(), MainThread::IsCurrent());
    }
};

// Each test starts with fresh shared state, an object called GameManager that native messages are
// addressed to, a record of log lines and a data folder named after the process.
class NativeAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        Player::ResetForTests();
        MainThread::ResetForTests();
        Permission::ResetForTests();
        // The handler goes straight into the message table and passes the Variant on unchanged, so
        // Answer can see null.
        TypeRegistry::Instance().Register<Receiver>("NativeAnswersReceiver").info().messages["Answer"] =
            [](Object& o, const Variant& v) { static_cast<Receiver&>(o).Answer(v); };
        logId = Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, LogType t) {
            logs.push_back({t, m});
        });
        object = GameObject::Create("GameManager");
        receiver = object->AddComponent<Receiver>();
        dir = fs::temp_directory_path() / ("native_answers_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Application::set_persistentDataPath(dir.string());
    }
    void TearDown() override {
        // The handler captured the fixture, so it has to go before the fixture does.
        Debug::RemoveHandler(logId);
        Permission::ResetForTests();
        object.reset();
        Player::ResetForTests();
        fs::remove_all(dir);
    }
    // Waits for work finished on other threads. done is tested first and again after each round;
    // after about 3 seconds the wait gives up and returns false instead of hanging the test.
    template <class F>
    bool PumpUntil(F done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Results from other threads become visible only when the main thread runs its queue
            // and hands out pending log lines, so sleeping alone would not be enough.
            MainThread::Drain();
            Debug::DispatchPending();
        }
        return true;
    }
    bool Logged(LogType type, const std::string& needle) const {
        for (const auto& [t, m] : logs)
            if (t == type && m.find(needle) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<GameObject> object;
    Receiver* receiver = nullptr;
    std::vector<std::pair<LogType, std::string>> logs;
    std::uint64_t logId = 0;
    fs::path dir;
};

TEST_F(NativeAnswers, MessagesArriveOnTheMainThreadInOrder) {
    NativeMessage::Send("GameManager", "Answer", std::string("first"));
    std::thread worker([] {
        for (int i = 0; i < 50; ++i) NativeMessage::Send("GameManager", "Answer", "w" + std::to_string(i));
        NativeMessage::Send("GameManager", "Answer", std::nullopt);
    });
    // Joining first means the worker's messages are all queued, so one Drain delivers them.
    worker.join();
    EXPECT_TRUE(receiver->got.empty());  // nothing runs inside Send
    MainThread::Drain();
    // 1 from this thread plus w0 to w49 makes 51; the null message went to sawNull.
    ASSERT_EQ(receiver->got.size(), 51u);
    EXPECT_EQ(receiver->got.front().first, "first");
    EXPECT_EQ(receiver->got.back().first, "w49");
    for (const auto& g : receiver->got) EXPECT_TRUE(g.second);
    EXPECT_TRUE(receiver->sawNull);

    // An unknown object or method does not throw in Send; it becomes a logged error at delivery.
    NativeMessage::Send("Nobody", "Answer", std::string("x"));
    NativeMessage::Send("GameManager", "NoSuchMethod", std::string("x"));
    MainThread::Drain();
    EXPECT_TRUE(Logged(LogType::Error, "SendMessage Answer: no scene object named Nobody"));
    EXPECT_TRUE(Logged(LogType::Error, "SendMessage NoSuchMethod has no receiver!"));
}

TEST_F(NativeAnswers, TimerRunsJobsInDueOrderAndDropsPendingOnesWhenDestroyed) {
    std::vector<int> order;
    std::mutex m;
    {
        NativeTimer timer;
        // Added first but due after the next job, so order by due time gives 1, 2 where order of
        // adding would give 2, 1.
        timer.After(0.02, [&] {
            std::lock_guard l(m);
            order.push_back(2);
        });
        timer.After(0.0, [&] {
            std::lock_guard l(m);
            order.push_back(1);
        });
        // A throwing job must not stop the timer: the job due at 0.02 still has to run after it.
        timer.After(0.0, [] { throw std::runtime_error("job failed"); });
        // Still waiting when the block ends. Destruction must drop it rather than wait a minute or
        // run it.
        timer.After(60, [&] {
            std::lock_guard l(m);
            order.push_back(3);
        });
        ASSERT_TRUE(PumpUntil([&] {
            std::lock_guard l(m);
            return order.size() == 2;
        }));
        EXPECT_EQ(timer.Pending(), 1u);
    }
    // Read without the lock, which relies on the timer's destructor having stopped the jobs.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    PumpUntil([&] { return Logged(LogType::Exception, "job failed") || Logged(LogType::Error, "job failed"); });
    EXPECT_TRUE(Logged(LogType::Exception, "job failed") || Logged(LogType::Error, "job failed"));
}

TEST_F(NativeAnswers, PermissionRequestsGetExactlyOneAnswerOnTheMainThread) {
    // Breaks the one-answer rule on purpose: two different answers from another thread, both given
    // before Request returns because of the join.
    struct Twice : PermissionProvider {
        bool IsGranted(const std::string&) override { return false; }
        void Request(const std::string&, std::function<void(PermissionAnswer)> answer) override {
            std::thread([answer] {
                answer(PermissionAnswer::DeniedAndDontAskAgain);
                answer(PermissionAnswer::Granted);
            }).join();
        }
    };
    Permission::SetProvider(std::make_shared<Twice>());
    auto callbacks = std::make_shared<PermissionCallbacks>();
    std::vector<std::string> events;
    bool onMain = true;
    auto note = [&](const char* e) {
        // e is copied since the parameter is gone once note returns; events and onMain are the
        // test's own variables and are still there when the callbacks run.
        return [&, e](const std::string& p) {
            // Once false it stays false, so a single call on the wrong thread is caught.
            onMain = onMain && MainThread::IsCurrent();
            events.push_back(std::string(e) + ":" + p);
        };
    };
    callbacks->PermissionGranted.push_back(note("granted"));
    callbacks->PermissionDenied.push_back(note("denied"));
    callbacks->PermissionDeniedAndDontAskAgain.push_back(note("never"));
    Permission::RequestUserPermission("CAMERA", callbacks);
    EXPECT_TRUE(events.empty());
    MainThread::Drain();
    // The first answer wins; the later Granted is dropped.
    EXPECT_EQ(events, std::vector<std::string>{"never:CAMERA"});
    EXPECT_TRUE(onMain);
    // No callback set: nothing to raise, nothing breaks.
    Permission::RequestUserPermission("CAMERA", nullptr);
    MainThread::Drain();

    // The desktop grants everything, a frame later.
    Permission::ResetForTests();
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission("android.permission.CAMERA"));
    events.clear();
    Permission::RequestUserPermission("MIC", callbacks);
    MainThread::Drain();
    EXPECT_EQ(events, std::vector<std::string>{"granted:MIC"});
}

TEST_F(NativeAnswers, DesktopActivityAnswersEveryDeclaredMethod) {
    auto desktop = std::make_shared<DesktopActivity>(DesktopActivity::Options{"GameManager", 0.0});
    // Arguments are made up from each signature, so a method added to the table is tested without
    // touching this loop, unless it uses a parameter kind the switch lacks.
    for (const auto& m : ActivityMethods()) {
        SCOPED_TRACE(m.name);
        std::string sig = m.signature;
        JavaArgs args;
        // Takes the text between the brackets: in (JI)V the closing one is at index 3, so two
        // characters, JI, are taken.
        std::string params = sig.substr(1, sig.find(')') - 1);
        for (std::size_t i = 0; i < params.size(); ++i) {
            switch (params[i]) {
                case 'J': args.emplace_back(std::int64_t{40}); break;
                case 'I': args.emplace_back(std::int32_t{2}); break;
                case 'L':
                    args.emplace_back(std::string("text"));
                    // Jumps to the end of the class name, or its letters would be read as further
                    // parameters.
                    i = params.find(';', i);
                    break;
                case '[':
                    // The pre-increment steps onto the element type, so the J of a long array is
                    // not read again as a single long.
                    args.emplace_back(params[++i] == 'J' ? JavaValue(JavaLongs{10, 20})
                                                         : JavaValue(JavaBytes{0xFF, 0xD8, 0xFF, 1}));
                    break;
            }
        }
        JavaValue result;
        ASSERT_NO_THROW(result = desktop->Invoke(m.name, m.signature, args));
        char ret = sig.back();
        // The index tells which kind of value came back: none for V, then bool, 32-bit integer and
        // string. A string signature ends in a semicolon and so takes the last branch.
        EXPECT_EQ(result.index(), ret == 'V' ? 0u : ret == 'Z' ? 1u : ret == 'I' ? 2u : 4u);
    }
    EXPECT_THROW(desktop->Invoke("vibrate", "(I)V", {std::int32_t{1}}), JavaException);
    EXPECT_THROW(desktop->Invoke("launchMissiles", "()V", {}), JavaException);

    EXPECT_EQ(std::get<std::string>(desktop->Invoke("genRoyalID", "()Ljava/lang/String;", {})),
              std::get<std::string>(DesktopActivity().Invoke("genRoyalID", "()Ljava/lang/String;", {})));
    EXPECT_EQ(std::get<std::string>(desktop->Invoke("getAbsolutePath", "()Ljava/lang/String;", {})), dir.string());
    EXPECT_EQ(Clipboard::GetText(), "text");
    ASSERT_EQ(desktop->vibrations().size(), 5u);
    EXPECT_EQ(desktop->vibrations()[1].method, "vibratePattern");
    // The pattern 10, 20 followed by the integer argument 2.
    EXPECT_EQ(desktop->vibrations()[1].values, (JavaLongs{10, 20, 2}));
    ASSERT_EQ(desktop->savedImages().size(), 1u);
    EXPECT_EQ(fs::path(desktop->savedImages()[0]).extension(), ".jpg");
    EXPECT_TRUE(fs::exists(desktop->savedImages()[0]));
}

TEST_F(NativeAnswers, DesktopStoreAnswersComeLaterFromAnotherThread) {
    // The spelling must match the message the desktop store sends, or the answer finds no
    // receiver.
    TypeRegistry::Instance().Register<Receiver>("NativeAnswersReceiver").info().messages["OnAndroidPayRespone"] =
        [](Object& o, const Variant& v) { static_cast<Receiver&>(o).Answer(v); };
    DesktopActivity desktop(DesktopActivity::Options{"GameManager", 0.01});
    JavaValue code = desktop.Invoke("requestGooglePlayPay", "(Ljava/lang/String;Ljava/lang/String;)I",
                                    {std::string("order \"7\""), std::string("gold.100")});
    // 0 is returned at once; the purchase answer follows as a message.
    EXPECT_EQ(std::get<std::int32_t>(code), 0);
    MainThread::Drain();
    EXPECT_TRUE(receiver->got.empty());
    ASSERT_TRUE(PumpUntil([&] { return !receiver->got.empty(); }));
    // The quotes around 7 in the order are escaped, so the answer stays valid JSON.
    EXPECT_EQ(receiver->got[0].first,
              "{\"code\":0,\"order\":\"order \\\"7\\\"\",\"sku\":\"gold.100\",\"purchaseToken\":\"desktop-token-1\"}");
    EXPECT_TRUE(receiver->got[0].second);
    EXPECT_TRUE(Logged(LogType::Log, "[DesktopActivity] requestGooglePlayPay: order order \"7\", sku gold.100"));
}

TEST_F(NativeAnswers, DesktopInstallNeverRunsTheFile) {
    fs::path marker = dir / "ran";
    fs::path script = dir / "evil.apk";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    // Made executable, so that file permissions are not what keeps it from running.
    fs::permissions(script, fs::perms::owner_all);
    DesktopActivity desktop;
    // The plain path would run the script if started; the other two would create the marker if the
    // name were passed to a shell.
    for (const std::string& name :
         {script.string(), script.string() + "; touch " + marker.string(), "$(touch " + marker.string() + ")"})
        desktop.Invoke("installAPK", "(Ljava/lang/String;)V", {name});
    // A process started in the background would need a moment to create the marker.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(Logged(LogType::Log, "installAPK ignored on the desktop"));
}

TEST(DesktopLanguage, FromTheLocale) {
    // The part from a dot or an at sign on is cut and the underscore becomes a hyphen. A language
    // without a region stays as it is, and C and POSIX name no language, so en-US is used.
    EXPECT_EQ(DesktopActivity::LanguageFromLocale("zh_CN.UTF-8"), "zh-CN");
    EXPECT_EQ(DesktopActivity::LanguageFromLocale("pt_BR"), "pt-BR");
    EXPECT_EQ(DesktopActivity::LanguageFromLocale("de_DE@euro"), "de-DE");
    EXPECT_EQ(DesktopActivity::LanguageFromLocale("fr"), "fr");
    EXPECT_EQ(DesktopActivity::LanguageFromLocale("C.UTF-8"), "en-US");
    EXPECT_EQ(DesktopActivity::LanguageFromLocale(""), "en-US");
    EXPECT_EQ(DesktopActivity::LanguageFromLocale("POSIX"), "en-US");
}

}  // namespace
