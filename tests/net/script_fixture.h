#pragma once
// Scripts driving sessions: a script state with the registry and the alias script, a job pump on a
// scene object, frames stepped in bounded loops, and the engine log captured.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "net/launcher.h"
#include "net/network_loop.h"
#include "net/script_bindings.h"
#include "net/ui_loop.h"
#include "packages/httpws/tls_settings.h"
#include "scripting/lua_binder.h"

namespace net_test {

using namespace std::chrono_literals;

// Every event reaches the script's trigger as a row of `events`; on_main() tells where it ran.
inline const char* kRecorder = R"(
    events = {}
    function recorder(tag)
        return function(name, text, data)
            events[#events + 1] = { tag = tag, name = name, text = text, data = data, main = on_main() }
        end
    end
    function count(tag, name)
        local n = 0
        for _, e in ipairs(events) do if e.tag == tag and e.name == name then n = n + 1 end end
        return n
    end
    function last(tag, name)
        for i = #events, 1, -1 do local e = events[i] if e.tag == tag and e.name == name then return e end end
    end
    function all_on_main()
        for _, e in ipairs(events) do if not e.main then return false end end
        return true
    end
    function args(url, delay, interval, deadline)
        local a = IO.LauncherArgs.New()
        a.ConnectionStr = url
        a.ReconnectDelay = delay or 50
        if interval then a.KeepAliveInterval = interval end
        if deadline then a.KeepAliveCountDeadLine = deadline end
        return a
    end
)";

class ScriptSessions : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        hall::LuaBinder::ResetForTests();
        IO::UiLoop::ResetForTests();
        IO::RegisterScriptClasses();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start(hall::LuaWrapCompatible::LuaWrapStr());
        lua_pushcfunction(state->L(), [](lua_State* L) -> int {
            lua_pushboolean(L, engine::MainThread::IsCurrent());
            return 1;
        });
        lua_setglobal(state->L(), "on_main");
        logId = engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType) {
            std::lock_guard lock(logMutex);
            logs.push_back(m);
        });
        pumpObject = engine::GameObject::Create("UiLoop");
        pump = pumpObject->AddComponent<IO::UiLoop>();
        Run(kRecorder);
    }

public:
    void TearDown() override {
        IO::TALMOREX_WebSocketLauncher::ResetForTests();
        IO::TALMOREX_Launcher::ResetForTests();
        IO::NetworkLoop::ResetForTests();
        engine::MainThread::Drain();
        engine::Debug::RemoveHandler(logId);
        pumpObject.reset();
        engine::Player::ResetForTests();
        state.reset();
        engine::MainThread::Drain();
        httpws::TlsSettings::SetCaFile("");
    }

    void Run(const std::string& code) { state->DoString(code); }

    // The value of a script expression as text.
    std::string Eval(const std::string& expression) {
        state->DoString("__result = tostring(" + expression + ")");
        lua_getglobal(state->L(), "__result");
        size_t size = 0;
        const char* text = lua_tolstring(state->L(), -1, &size);
        std::string out(text, size);
        lua_pop(state->L(), 1);
        return out;
    }
    int EvalInt(const std::string& expression) { return std::stoi(Eval(expression)); }

    void Frame() {
        engine::Player::Current().Step(0.05f);
        std::this_thread::sleep_for(1ms);
    }
    // Steps frames until the script expression is true; false on time-out.
    bool RunUntil(const std::string& condition, std::chrono::milliseconds timeout = 5s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            if (Eval(condition) == "true") return true;
        }
        return false;
    }
    template <class Pred>
    bool RunUntilHost(Pred pred, std::chrono::milliseconds timeout = 5s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            if (pred()) return true;
        }
        return false;
    }
    void RunFor(std::chrono::milliseconds span) {
        RunUntilHost([] { return false; }, span);
    }

    int LogCount(const std::string& fragment) {
        std::lock_guard lock(logMutex);
        int n = 0;
        for (const auto& l : logs) n += l.find(fragment) != std::string::npos;
        return n;
    }

    std::unique_ptr<lua::State> state;
    std::shared_ptr<engine::GameObject> pumpObject;
    IO::UiLoop* pump = nullptr;
    std::mutex logMutex;
    std::vector<std::string> logs;
    std::uint64_t logId = 0;
};

}  // namespace net_test
