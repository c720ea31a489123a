#include "framework/message_center.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace HallFramework;

namespace {

class FakeScriptFunction : public ScriptFunctionRef {
public:
    bool IsAlive() const override { return alive; }
    void Call(const MessageArgs& args) override { calls.push_back(args); }
    bool alive = true;
    std::vector<MessageArgs> calls;
};

std::shared_ptr<TALMOREX_MessageFunc> Recorder(std::vector<std::string>& seen, const std::string& tag = "") {
    return std::make_shared<TALMOREX_MessageFunc>(
        [&seen, tag](const MessageArgs& args) { seen.push_back(tag + std::any_cast<std::string>(args.at(0))); });
}

class MessageCenterTest : public ::testing::Test {
protected:
    void SetUp() override { TALMOREX_MessageCenter::ResetForTests(); }
    void TearDown() override { TALMOREX_MessageCenter::ResetForTests(); }
};

}  // namespace

TEST_F(MessageCenterTest, MessagesFromAWorkerArriveInPostingOrderAtTheNextDrain) {
    std::vector<std::string> seen;
    TALMOREX_MessageCenter::Register("Download", Recorder(seen));
    std::thread worker([] {
        for (const char* m : {"one", "two", "three"}) TALMOREX_MessageCenter::Post("Download", {std::string(m)});
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    TALMOREX_MessageCenter::DealMessage();
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(MessageCenterTest, HandlersMayPostAndRegisterDuringTheDrain) {
    std::vector<std::string> seen;
    TALMOREX_MessageCenter::Register("late", Recorder(seen));
    TALMOREX_MessageCenter::Register("first", std::make_shared<TALMOREX_MessageFunc>([&](const MessageArgs&) {
                                         seen.push_back("first");
                                         TALMOREX_MessageCenter::Register("late", Recorder(seen, "new:"));
                                         TALMOREX_MessageCenter::Post("late", {std::string("posted by a handler")});
                                     }));
    TALMOREX_MessageCenter::Post("late", {std::string("queued before")});
    TALMOREX_MessageCenter::Post("first", {});
    TALMOREX_MessageCenter::Post("nobody", {std::string("lost")});
    TALMOREX_MessageCenter::DealMessage();
    EXPECT_EQ(seen, (std::vector<std::string>{"queued before", "first", "new:posted by a handler"}));
}

TEST_F(MessageCenterTest, ReRegisteringSendsQueuedMessagesToTheNewHandler) {
    std::vector<std::string> seen;
    TALMOREX_MessageCenter::Register("Call2", Recorder(seen, "old:"));
    TALMOREX_MessageCenter::Post("Call2", {std::string("x")});
    TALMOREX_MessageCenter::Register("Call2", Recorder(seen, "new:"));
    TALMOREX_MessageCenter::DealMessage();
    EXPECT_EQ(seen, (std::vector<std::string>{"new:x"}));
}

TEST_F(MessageCenterTest, CallRunsTheFunctionWithItsArgumentsOnTheDrain) {
    auto script = std::make_shared<FakeScriptFunction>();
    auto func = std::make_shared<TALMOREX_MessageFunc>(script);
    TALMOREX_MessageCenter::Call(func, {std::string("progress"), 42});
    EXPECT_TRUE(script->calls.empty());
    TALMOREX_MessageCenter::DealMessage();
    ASSERT_EQ(script->calls.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(script->calls[0].at(1)), 42);

    script->alive = false;  // disposed: calling does nothing
    TALMOREX_MessageCenter::Call(func, {std::string("again")});
    TALMOREX_MessageCenter::DealMessage();
    EXPECT_EQ(script->calls.size(), 1u);
}

TEST_F(MessageCenterTest, SocketMessagesBindTheScriptHandlerOnceItIsSet) {
    std::shared_ptr<FakeScriptFunction> assigned;
    TALMOREX_MessageCenter::SetSocketHandlerSource([&]() -> std::shared_ptr<ScriptFunctionRef> { return assigned; });

    TALMOREX_MessageCenter::Post("Socket", {std::string("before")});
    TALMOREX_MessageCenter::DealMessage();  // nobody listens yet: dropped

    auto first = std::make_shared<FakeScriptFunction>();
    assigned = first;
    TALMOREX_MessageCenter::Post("Socket", {std::string("bound")});
    TALMOREX_MessageCenter::DealMessage();
    assigned = std::make_shared<FakeScriptFunction>();  // reassigned later: the bound handler stays
    TALMOREX_MessageCenter::Post("Socket", {std::string("still bound")});
    TALMOREX_MessageCenter::DealMessage();

    ASSERT_EQ(first->calls.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(first->calls[0].at(0)), "bound");
    EXPECT_TRUE(assigned->calls.empty());
}

TEST_F(MessageCenterTest, AFailingHandlerLeavesTheRestForTheNextDrain) {
    std::vector<std::string> seen;
    TALMOREX_MessageCenter::Register("ok", Recorder(seen));
    TALMOREX_MessageCenter::Register("bad", std::make_shared<TALMOREX_MessageFunc>([](const MessageArgs&) {
                                         throw std::runtime_error("handler failed");
                                     }));
    TALMOREX_MessageCenter::Post("ok", {std::string("a")});
    TALMOREX_MessageCenter::Post("bad", {});
    TALMOREX_MessageCenter::Post("ok", {std::string("b")});
    EXPECT_THROW(TALMOREX_MessageCenter::DealMessage(), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    TALMOREX_MessageCenter::DealMessage();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MessageCenterTest, ManyThreadsPostAndRegisterWhileTheMainThreadDrains) {
    constexpr int kThreads = 6, kPerThread = 2000;
    std::vector<std::vector<int>> perThread(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        TALMOREX_MessageCenter::Register(
            "t" + std::to_string(t), std::make_shared<TALMOREX_MessageFunc>([&perThread, t](const MessageArgs& args) {
                perThread[t].push_back(std::any_cast<int>(args[0]));
            }));
    }
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &running] {
            const std::string name = "t" + std::to_string(t);
            for (int i = 0; i < kPerThread; ++i) {
                TALMOREX_MessageCenter::Post(name, {i});
                // Registration under an unrelated name contends for the same lock.
                if (i % 100 == 0)
                    TALMOREX_MessageCenter::Register("noise",
                                                     std::make_shared<TALMOREX_MessageFunc>([](const MessageArgs&) {}));
            }
            running--;
        });
    }
    while (running > 0) TALMOREX_MessageCenter::DealMessage();
    for (auto& th : threads) th.join();
    TALMOREX_MessageCenter::DealMessage();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(perThread[t].size(), static_cast<std::size_t>(kPerThread)) << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(perThread[t][i], i) << "thread " << t << " out of order";
    }
}
