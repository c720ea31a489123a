#pragma once
// Scripts with the message centre and the application hub: a state with the whole registry and
// the alias script, frames that drain the message centre as Main does, and the engine log kept.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "framework/message_center.h"
#include "net/script_bindings.h"
#include "net/socket_client.h"
#include "scripting/loader_bindings.h"
#include "scripting/lua_binder.h"
#include "scripting/notification_hubs.h"

namespace net_test {

class MessageScripts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        hall::LuaBinder::ResetForTests();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
        hall::ConnectLoaderToScriptHost();
        hall::RegisterLoaderBindings();
        IO::RegisterScriptClasses();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start(hall::LuaWrapCompatible::LuaWrapStr());
        logId = engine::Debug::AddThreadedHandler([this](const std::string& m, const std::string&, engine::LogType) {
            std::lock_guard lock(logMutex);
            logs.push_back(m);
        });
    }
    void TearDown() override {
        hall::TALMOREX_SocketClient::ResetForTests();
        state->DoString("collectgarbage()");
        engine::MainThread::Drain();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
        hall::TALMOREX_NotificationToLua::ResetForTests();
        engine::Debug::RemoveHandler(logId);
        engine::Player::ResetForTests();
        state.reset();
        engine::MainThread::Drain();
    }

    void Run(const std::string& code) { state->DoString(code); }
    std::string Eval(const std::string& expression) {
        state->DoString("__result = tostring(" + expression + ")");
        lua_getglobal(state->L(), "__result");
        size_t size = 0;
        const char* text = lua_tolstring(state->L(), -1, &size);
        std::string out(text, size);
        lua_pop(state->L(), 1);
        return out;
    }
    void Frame() {
        engine::Player::Current().Step(0.02f);
        HallFramework::TALMOREX_MessageCenter::DealMessage();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool RunUntil(const std::string& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            if (Eval(condition) == "true") return true;
        }
        return false;
    }
    void RunFor(std::chrono::milliseconds span) {
        auto deadline = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < deadline) Frame();
    }
    int LogCount(const std::string& fragment) {
        std::lock_guard lock(logMutex);
        int n = 0;
        for (const auto& l : logs) n += l.find(fragment) != std::string::npos;
        return n;
    }

    std::unique_ptr<lua::State> state;
    std::mutex logMutex;
    std::vector<std::string> logs;
    std::uint64_t logId = 0;
};

}  // namespace net_test
