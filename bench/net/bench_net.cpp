// WebSocket request/response round trips on loopback: a script's requests through
// IO.WebSocketLauncher (package socket thread, main-thread events, endpoint core, Lua callbacks),
// beside a blocking Boost.Beast client sending the same bytes to the same peer.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <memory>
#include <thread>

#include "binding/lua.h"
#include "engine/core/main_thread.h"
#include "framework/util.h"
#include "net/launcher.h"
#include "net/network_loop.h"
#include "net/script_bindings.h"
#include "scripting/lua_binder.h"
#include "ws_session_peer.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

const std::string kPayload(64, 'x');

net_test::WsSessionPeer& Peer() {
    static auto* peer = new net_test::WsSessionPeer;
    return *peer;
}

// The request as the client puts it on the wire: one frame, serial 1.
std::string RequestBytes() { return net_test::Frames("\x01" + net_test::U16(1) + kPayload); }

void BM_BeastBaseline(benchmark::State& st) {
    asio::io_context context;
    beast::websocket::stream<tcp::socket> ws(context);
    tcp::resolver resolver(context);
    asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(Peer().Raw().Port())));
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1", "/");
    ws.binary(true);
    std::string request = RequestBytes();
    beast::flat_buffer buffer;
    for (auto _ : st) {
        ws.write(asio::buffer(request));
        ws.read(buffer);
        benchmark::DoNotOptimize(buffer.size());
        buffer.consume(buffer.size());
    }
    ws.close(beast::websocket::close_code::normal);
    st.SetItemsProcessed(st.iterations());
}

class ScriptSession {
public:
    ScriptSession() {
        HallFramework::Util::hasLog = false;
        hall::LuaBinder::ResetForTests();
        IO::RegisterScriptClasses();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start(hall::LuaWrapCompatible::LuaWrapStr());
        state->DoString(R"(
            answered, failed = 0, 0
            local args = IO.LauncherArgs.New()
            args.ConnectionStr = ')" + Peer().Url() + R"('
            IO.WebSocketLauncher.Start('bench', args, function() end)
            local payload = string.rep('x', 64)
            local function answer(err, data)
                if err == 0 and #data == 64 then answered = answered + 1 else failed = failed + 1 end
            end
            function round_trip() IO.WebSocketLauncher.Request('bench', payload, answer) end
        )");
        roundTrip = state->GetFunction("round_trip");
        // Requests fail at once (code 2) until the socket is open; then one gets its answer.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Global("answered") == 0 && std::chrono::steady_clock::now() < until) {
            roundTrip.Invoke<void>();
            auto wait = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (Global("answered") == 0 && std::chrono::steady_clock::now() < wait) engine::MainThread::Drain();
        }
        state->DoString("failed = 0");
    }
    ~ScriptSession() {
        roundTrip.Dispose();
        IO::TALMOREX_WebSocketLauncher::ResetForTests();
        IO::NetworkLoop::ResetForTests();
        state.reset();
    }
    long Global(const char* name) {
        lua_getglobal(state->L(), name);
        long n = static_cast<long>(lua_tonumber(state->L(), -1));
        lua_pop(state->L(), 1);
        return n;
    }

    std::unique_ptr<lua::State> state;
    lua::Function roundTrip;
};

void BM_ScriptLauncher(benchmark::State& st) {
    ScriptSession session;
    long expected = session.Global("answered");
    if (expected == 0) return st.SkipWithError("the session did not open");
    for (auto _ : st) {
        session.roundTrip.Invoke<void>();
        ++expected;
        while (session.Global("answered") < expected) {
            if (session.Global("failed") != 0) return st.SkipWithError("a request failed");
            engine::MainThread::Drain();
        }
    }
    st.SetItemsProcessed(st.iterations());
}

}  // namespace

BENCHMARK(BM_BeastBaseline)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ScriptLauncher)->UseRealTime()->MinTime(1.0);
