// WebSocket request/response round trips on loopback: a script's requests through
// IO.WebSocketLauncher (package socket thread, main-thread events, endpoint core, Lua callbacks),
// beside a blocking Boost.Beast client sending the same bytes to the same peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "binding/lua.h"
#include "engine/core/main_thread.h"
#include "framework/util.h"
#include "net/launcher.h"
#include "net/network_loop.h"
#include "net/script_bindings.h"
#include "packages/httpws/web_socket.h"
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
    const int depth = static_cast<int>(st.range(0));
    for (auto _ : st) {
        for (int i = 0; i < depth; ++i) ws.write(asio::buffer(request));
        for (int i = 0; i < depth; ++i) {
            ws.read(buffer);
            benchmark::DoNotOptimize(buffer.size());
            buffer.consume(buffer.size());
        }
    }
    ws.close(beast::websocket::close_code::normal);
    st.SetItemsProcessed(st.iterations() * depth);
}

// The package's socket alone, from C++, with the same bytes: what the launcher path stands on.
void BM_PackageSocket(benchmark::State& st) {
    auto ws = httpws::WebSocket::Create(Peer().Url());
    long answers = 0;
    bool open = false;
    ws->OnOpen.Add([&](httpws::WebSocket&) { open = true; });
    ws->OnBinary.Add([&](httpws::WebSocket&, const httpws::Bytes&) { ++answers; });
    ws->Open();
    while (!open) engine::MainThread::Drain();
    std::string request = RequestBytes();
    httpws::Bytes bytes(request.begin(), request.end());
    const int depth = static_cast<int>(st.range(0));
    long expected = 0;
    for (auto _ : st) {
        for (int i = 0; i < depth; ++i) ws->Send(bytes);
        expected += depth;
        while (answers < expected) engine::MainThread::Drain();
    }
    ws->Close();
    st.SetItemsProcessed(st.iterations() * depth);
}

// Answers counted on the host side, so waiting for one costs what it costs the package line.
long g_answered = 0;
long g_failed = 0;

class ScriptSession {
public:
    explicit ScriptSession(const std::string& url = Peer().Url()) {
        g_answered = g_failed = 0;
        HallFramework::Util::hasLog = false;
        hall::LuaBinder::ResetForTests();
        IO::RegisterScriptClasses();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start(hall::LuaWrapCompatible::LuaWrapStr());
        lua_pushcfunction(state->L(), [](lua_State* L) -> int {
            (lua_toboolean(L, 1) ? g_answered : g_failed) += 1;
            return 0;
        });
        lua_setglobal(state->L(), "counted");
        state->DoString(R"(
            local args = IO.LauncherArgs.New()
            args.ConnectionStr = ')" +
                        url + R"('
            IO.WebSocketLauncher.Start('bench', args, function() end)
            local payload = string.rep('x', 64)
            local function answer(err, data)
                counted(err == 0 and #data == 64)
            end
            function round_trip(n)
                for i = 1, n or 1 do IO.WebSocketLauncher.Request('bench', payload, answer) end
            end
        )");
        roundTrip = state->GetFunction("round_trip");
        // Requests fail at once (code 2) until the socket is open; then one gets its answer.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (g_answered == 0 && std::chrono::steady_clock::now() < until) {
            roundTrip.Invoke<void>();
            auto wait = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (g_answered == 0 && std::chrono::steady_clock::now() < wait) engine::MainThread::Drain();
        }
        g_failed = 0;
    }
    ~ScriptSession() {
        roundTrip.Dispose();
        IO::TALMOREX_WebSocketLauncher::ResetForTests();
        IO::NetworkLoop::ResetForTests();
        state.reset();
    }
    std::unique_ptr<lua::State> state;
    lua::Function roundTrip;
};

void BM_ScriptLauncher(benchmark::State& st) {
    ScriptSession session;
    long expected = g_answered;
    if (expected == 0) return st.SkipWithError("the session did not open");
    const int depth = static_cast<int>(st.range(0));
    for (auto _ : st) {
        session.roundTrip.Invoke<void>(depth);
        expected += depth;
        while (g_answered < expected) {
            if (g_failed != 0) return st.SkipWithError("a request failed");
            engine::MainThread::Drain();
        }
    }
    st.SetItemsProcessed(st.iterations() * depth);
}

// Baseline of the ratio: a blocking Beast client's request and answer, the same bytes to the same peer.
class BeastTrip {
public:
    explicit BeastTrip(net_test::WsSessionPeer& peer) : ws_(context_) {
        tcp::resolver resolver(context_);
        asio::connect(ws_.next_layer(), resolver.resolve("127.0.0.1", std::to_string(peer.Raw().Port())));
        ws_.next_layer().set_option(tcp::no_delay(true));
        ws_.handshake("127.0.0.1", "/");
        ws_.binary(true);
    }
    ~BeastTrip() {
        beast::error_code ignored;
        ws_.close(beast::websocket::close_code::normal, ignored);
    }
    void Once() {
        ws_.write(asio::buffer(request_));
        ws_.read(buffer_);
        benchmark::DoNotOptimize(buffer_.size());
        buffer_.consume(buffer_.size());
    }

private:
    asio::io_context context_;
    beast::websocket::stream<tcp::socket> ws_;
    std::string request_ = RequestBytes();
    beast::flat_buffer buffer_;
};

template <class Trip>
double MicrosPerTrip(Trip&& trip, int n) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) trip();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / n;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A script's request through the launcher and its answer in the script, beside the Beast client's:
// rounds of each in turn, so that both see the same machine, and the medians compared. A round is
// long enough that neither side pays for the other's threads having gone to sleep.
void BM_RoundTripRatio(benchmark::State& st) {
    // A peer of its own: the shared one has recorded every message of the runs before.
    net_test::WsSessionPeer peer;
    ScriptSession session(peer.Url());
    if (g_answered == 0) return st.SkipWithError("the session did not open");
    BeastTrip beast(peer);
    long expected = g_answered;
    auto ours = [&] {
        session.roundTrip.Invoke<void>(1);
        ++expected;
        while (g_answered < expected && g_failed == 0) engine::MainThread::Drain();
    };
    auto baseline = [&] { beast.Once(); };
    constexpr int kPerRound = 300;
    for (auto _ : st) {
        MicrosPerTrip(ours, kPerRound), MicrosPerTrip(baseline, kPerRound);  // warm up
        std::vector<double> o, b;
        for (int round = 0; round < 15; ++round) {
            o.push_back(MicrosPerTrip(ours, kPerRound));
            b.push_back(MicrosPerTrip(baseline, kPerRound));
        }
        st.counters["ours_us"] = Median(o);
        st.counters["beast_us"] = Median(b);
        st.counters["ws_round_trip_ratio"] = Median(o) / Median(b);
    }
    if (g_failed != 0) st.SkipWithError("a request failed");
}

}  // namespace

// Arg: requests in flight; each waits for the previous answer.
BENCHMARK(BM_BeastBaseline)->Arg(1)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PackageSocket)->Arg(1)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScriptLauncher)->Arg(1)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoundTripRatio)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
