// Frames of the script host under hostile floods, beside idle frames of the same host in the same
// run: paced frames (60 per second) while a TCP peer pushes at full speed, and the process's peak
// memory while a WebSocket peer (another process) sends 10 MB messages back to back.
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/frame_pacer.h"
#include "binding/lua.h"
#include "child_process.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "framework/util.h"
#include "net/launcher.h"
#include "net/network_loop.h"
#include "net/script_bindings.h"
#include "net/ui_loop.h"
#include "scripting/lua_binder.h"
#include "tools/session_peer/peer.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Compares a script host at rest with the same host under a stream of pushes, once for frame
// length and once for peak memory. ScriptHost joins a Lua state, the pump and the frame pacer; its
// script counts pushes and C++ reads the count back. For the memory case the benchmark starts its
// own executable again with HALL_BENCH_FLOOD_PEER set: the initializer of g_isFloodPeer then runs
// the peer, which prints its port for the parent to connect to. The idle figure is taken before
// the flood starts.
constexpr int kFps = 60;
constexpr std::size_t kBigMessage = 10u << 20;

// The flooding WebSocket peer runs in a process of its own, so that its buffers are not counted:
// it accepts one client and writes 10 MB push messages until the client goes.
[[noreturn]] void RunFloodPeer() {
    try {
        asio::io_context context;
        tcp::acceptor acceptor(context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        std::printf("PORT %u\n", static_cast<unsigned>(acceptor.local_endpoint().port()));
        // Piped output is fully buffered and accept blocks next, so without the flush the parent
        // would wait in vain for the port.
        std::fflush(stdout);
        beast::websocket::stream<tcp::socket> ws(acceptor.accept());
        ws.accept();
        ws.binary(true);
        std::string message(kBigMessage, 'f');
        message[0] = 2, message[1] = 0, message[2] = 1, message[3] = 0;  // one frame marked 1: a push
        while (true) ws.write(asio::buffer(message));
    } catch (...) {}
    // Reached once a write fails because the client has gone, or anything above throws. Ends the
    // process without static destructors.
    std::_Exit(0);
}

// Initialized before main, so in the peer process RunFloodPeer takes over and no benchmark runs.
const bool g_isFloodPeer = [] {
    if (std::getenv("HALL_BENCH_FLOOD_PEER")) RunFloodPeer();
    return false;
}();

// VmHWM is the peak resident size in kB: 204800 becomes 200 MB. The peak does not drop when memory
// is freed, so an idle reading must come before the load.
double PeakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The script host with its job pump and one session whose pushes a script counts.
class ScriptHost {
public:
    ScriptHost() {
        HallFramework::Util::hasLog = false;
        hall::LuaBinder::ResetForTests();
        IO::RegisterScriptClasses();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start(hall::LuaWrapCompatible::LuaWrapStr());
        pumpObject = engine::GameObject::Create("UiLoop");
        pumpObject->AddComponent<IO::UiLoop>()->DispatchInterval = 0;  // every frame
        state->DoString(
            "pushes = 0 pushed = 0 function on_event(name, text, data) if name == 'OnPush' then pushes = pushes + 1 "
            "pushed = pushed + #data end end");
    }
    // The Lua state goes last: the launchers were given its on_event function, so they and the
    // network loop are shut down while it still exists.
    ~ScriptHost() {
        IO::TALMOREX_WebSocketLauncher::ResetForTests();
        IO::TALMOREX_Launcher::ResetForTests();
        IO::NetworkLoop::ResetForTests();
        pumpObject.reset();
        engine::Player::ResetForTests();
        state.reset();
    }
    // The launcher name selects the table under IO. The address is pasted into a single-quoted Lua
    // string, so it must hold no quote or backslash.
    void Start(const std::string& launcher, const std::string& address) {
        state->DoString("local a = IO.LauncherArgs.New() a.ConnectionStr = '" + address + "' IO." + launcher +
                        ".Start('flood', a, on_event)");
    }
    long Pushes() { return static_cast<long>(Number("pushes")); }
    double Number(const char* name) {
        lua_getglobal(state->L(), name);
        double v = lua_tonumber(state->L(), -1);
        lua_pop(state->L(), 1);
        return v;
    }
    // Paced frames; the mean real length of one.
    double Frames(int n) {
        auto start = Clock::now();
        // The wait is part of the mean: 120 frames in 2 s give 16.7 ms, the pace of 60 per second.
        // Work that overruns raises it; 3 s would give 25 ms.
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(pacer.WaitForNextFrame(kFps));
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / n;
    }

    std::unique_ptr<lua::State> state;
    std::shared_ptr<engine::GameObject> pumpObject;
    app::FramePacer pacer;
};

void BM_FramesUnderPushFlood(benchmark::State& st) {
    for (auto _ : st) {
        // Declared before the host so that it is destroyed after it, on the early return too.
        session_peer::Peer peer;
        ScriptHost host;
        host.Start("Launcher", "127.0.0.1:" + std::to_string(peer.Port()));
        if (!peer.WaitForConnections(1, std::chrono::seconds(5))) return st.SkipWithError("no connection");
        host.Frames(30);  // warm up
        double idle = host.Frames(120);
        std::atomic<bool> stop{false};
        // Control must reach the join below: returning in between would destroy a joinable thread,
        // which terminates the process.
        std::thread flood([&] {
            quarn::Bytes data(64, 'p');
            auto message = session_peer::Peer::MakePushMessage(data);
            while (!stop && peer.SendMessage(message)) {}
        });
        long before = host.Pushes();
        double flooded = host.Frames(120);
        long pushes = host.Pushes() - before;
        // The client stops before the join, so a send held up by a client that is not reading does
        // not keep the thread waiting.
        host.state->DoString("IO.Launcher.StopAll()");
        stop = true;
        flood.join();
        st.counters["idle_frame_ms"] = idle;
        st.counters["flood_frame_ms"] = flooded;
        st.counters["flood_frame_ratio"] = flooded / idle;
        st.counters["pushes_per_frame"] = pushes / 120.0;
    }
}

void BM_PeakMemoryUnderBigMessageFlood(benchmark::State& st) {
    for (auto _ : st) {
        httpws_test::ChildProcess child;
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        if (!child.Start({"/usr/bin/env", "HALL_BENCH_FLOOD_PEER=1", self}))
            return st.SkipWithError("the flooding peer did not start");
        std::string line;
        if (!child.ReadLine(line, std::chrono::seconds(10)) || line.rfind("PORT ", 0) != 0)
            return st.SkipWithError("the flooding peer did not start");
        ScriptHost host;
        host.Frames(60);
        double idlePeak = PeakRssMb();
        host.Start("WebSocketLauncher", "ws://127.0.0.1:" + line.substr(5) + "/");
        // About 5 s at 60 frames per second, connecting included; the messages counter shows how
        // many pushes the script got by then.
        host.Frames(300);
        double floodPeak = PeakRssMb();
        long messages = host.Pushes();
        host.state->DoString("IO.WebSocketLauncher.StopAll()");
        child.Stop();
        st.counters["idle_peak_mb"] = idlePeak;
        st.counters["flood_peak_mb"] = floodPeak;
        st.counters["flood_over_idle_mb"] = floodPeak - idlePeak;
        st.counters["flood_over_idle_mb_goal"] = 100;
        st.counters["messages"] = static_cast<double>(messages);
    }
}

}  // namespace

// Real time, because paced frames mostly wait and CPU time would leave that out.
BENCHMARK(BM_FramesUnderPushFlood)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeakMemoryUnderBigMessageFlood)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
