#include "net/launcher.h"

#include <charconv>
#include <vector>

#include "engine/core/object.h"
#include "framework/util.h"
#include "net/dispatchers.h"
#include "net/network_loop.h"
#include "net/session/log.h"
#include "net/session/loop.h"
#include "net/session/session.h"
#include "net/ui_loop.h"

namespace IO {

namespace {
using HallFramework::Util;

void PostToPump(const char* what, UiLoop::Job job) {
    try {
        UiLoop::PerformOnIns(std::move(job));
    } catch (const std::exception& e) {
        quarn::Logger::Ins()->Exception(what, e);
    }
}

std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool ParseInt32(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

TALMOREX_ClientData* Find(const std::string& tag) {
    auto& clients = TALMOREX_Launcher::Clients();
    auto it = clients.find(tag);
    if (it == clients.end()) {
        Util::LogError("No TcpClient Tag " + tag);
        return nullptr;
    }
    return it->second.get();
}

struct EndingThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
};
// Start threads of stopped sessions; main thread only.
std::vector<EndingThread>& EndingThreads() {
    static auto* threads = new std::vector<EndingThread>;
    return *threads;
}

void JoinEnded() {
    std::erase_if(EndingThreads(), [](EndingThread& t) {
        if (!t.ended->load()) return false;
        t.thread.join();
        return true;
    });
}

// Never waits: a start thread may be resolving a name for as long as the resolver likes.
void StopClient(TALMOREX_ClientData& data) {
    quarn::Loop::Ins().Perform([client = data.TcpClient] { client->Stop(); });
    if (data.LoopThread.joinable()) EndingThreads().push_back({std::move(data.LoopThread), data.StartEnded});
    JoinEnded();
}
}  // namespace

std::map<std::string, std::unique_ptr<TALMOREX_ClientData>>& TALMOREX_Launcher::Clients() {
    static auto* clients = new std::map<std::string, std::unique_ptr<TALMOREX_ClientData>>;
    return *clients;
}

void TALMOREX_Launcher::Init() {
    if (_isInit) return;
    _isInit = true;
    NetworkLoop::Ensure();
}

void TALMOREX_Launcher::Start(const std::string& tag, const TALMOREX_LauncherArgs& args, Trigger trigger) {
    // Refused before anything starts, so no session runs without a tag to reach it.
    if (Clients().contains(tag))
        throw engine::ScriptError("An item with the same key has already been added. Key: " + tag);
    Init();
    auto pieces = SplitNonEmpty(args.ConnectionStr, ':');
    if (pieces.size() != 2) {
        Util::LogError("Invalid connection string : " + args.ConnectionStr);
        return;
    }
    int port = 0;
    if (!ParseInt32(pieces[1], port)) {
        Util::LogError("Invalid port : " + pieces[1]);
        return;
    }
    auto dispatcher = std::make_shared<TALMOREX_Dispatcher>(std::move(trigger));
    quarn::Client::Config config;
    config.AutoReconnectEnabled = args.AutoReconnectEnabled;
    config.ReconnectDelay = args.ReconnectDelay;
    config.KeepAliveCountDeadLine = args.KeepAliveCountDeadLine;
    config.KeepAliveInterval = args.KeepAliveInterval;
    config.Host = pieces[0];
    config.Port = port;
    config.Dispatcher = dispatcher;
    auto data = std::make_unique<TALMOREX_ClientData>();
    data->TcpClient = quarn::Client::Create(std::move(config));
    data->LoopThread = std::thread([client = data->TcpClient, dispatcher, ended = data->StartEnded] {
        try {
            client->Start();
        } catch (const std::exception& e) {
            // Nothing above this thread would catch it: report it as the session's error.
            quarn::Logger::Ins()->Exception("Start", e);
            dispatcher->OnError(e.what());
        }
        ended->store(true);
    });
    Clients().emplace(tag, std::move(data));
}

void TALMOREX_Launcher::Stop(const std::string& tag) {
    auto it = Clients().find(tag);
    if (it == Clients().end()) {
        Util::LogError("No TcpClient Tag " + tag);
        return;
    }
    StopClient(*it->second);
    Clients().erase(it);
}

void TALMOREX_Launcher::StopAll() {
    for (auto& [tag, data] : Clients()) StopClient(*data);
    Clients().clear();
    EndNetworkLoopIfUnused();
}

void TALMOREX_Launcher::Reconnect(const std::string& tag) {
    auto* data = Find(tag);
    if (!data) return;
    quarn::Loop::Ins().Perform([client = data->TcpClient] { client->Reconnect(); });
}

void TALMOREX_Launcher::Sub(const std::string& tag, const std::string& subject) {
    auto* data = Find(tag);
    if (!data) return;
    quarn::Loop::Ins().Perform([client = data->TcpClient, subject] {
        if (auto session = client->CurrentSession()) session->Sub(subject);
    });
}

void TALMOREX_Launcher::Push(const std::string& tag, quarn::Bytes bytes) {
    auto* data = Find(tag);
    if (!data) return;
    quarn::Loop::Ins().Perform([client = data->TcpClient, bytes = std::move(bytes)]() mutable {
        if (auto session = client->CurrentSession()) session->Push(std::move(bytes));
    });
}

void TALMOREX_Launcher::Request(const std::string& tag, quarn::Bytes bytes, RequestCallback cb) {
    auto* data = Find(tag);
    if (!data) return;
    quarn::Loop::Ins().Perform([client = data->TcpClient, bytes = std::move(bytes), cb]() mutable {
        auto session = client->CurrentSession();
        if (!session) {
            PostToPump("Request", [cb] {
                if (cb) cb(quarn::ResultCode::NoSession, {});
            });
            return;
        }
        session->Request(std::move(bytes), [cb](const quarn::Result& result) {
            PostToPump("Request", [cb, result] {
                if (cb) cb(result.Err, result.Data);
            });
        });
    });
}

void TALMOREX_Launcher::Lag(const std::string& tag, LagCallback cb) {
    auto* data = Find(tag);
    if (!data) return;
    quarn::Loop::Ins().Perform([client = data->TcpClient, cb] {
        auto session = client->CurrentSession();
        if (!session) {
            PostToPump("Lag", [cb] {
                if (cb) cb(quarn::kNoLag);
            });
            return;
        }
        session->Ping([cb](int ms) {
            PostToPump("Lag", [cb, ms] {
                if (cb) cb(ms);
            });
        });
    });
}

bool TALMOREX_Launcher::Has(const std::string& tag) { return Clients().contains(tag); }
std::size_t TALMOREX_Launcher::Count() { return Clients().size(); }

std::shared_ptr<quarn::Client> TALMOREX_Launcher::ClientOf(const std::string& tag) {
    auto it = Clients().find(tag);
    return it == Clients().end() ? nullptr : it->second->TcpClient;
}

std::size_t TALMOREX_Launcher::StartThreadsLeft() {
    JoinEnded();
    return EndingThreads().size();
}

void TALMOREX_Launcher::JoinStartThreads(std::chrono::steady_clock::duration deadline) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (true) {
        JoinEnded();
        if (EndingThreads().empty()) return;
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Still resolving: it holds only its own client, and the process is ending.
    for (auto& t : EndingThreads()) t.thread.detach();
    EndingThreads().clear();
}

void TALMOREX_Launcher::ResetForTests() {
    for (auto& [tag, data] : Clients()) StopClient(*data);
    Clients().clear();
    JoinStartThreads(std::chrono::seconds(10));
    _isInit = false;
}

void ShutdownSessions(std::chrono::steady_clock::duration deadline) {
    auto until = std::chrono::steady_clock::now() + deadline;
    TALMOREX_WebSocketLauncher::StopAll();
    TALMOREX_Launcher::StopAll();
    TALMOREX_Launcher::JoinStartThreads(until - std::chrono::steady_clock::now());
    NetworkLoop::Join(until - std::chrono::steady_clock::now());
}

void EndNetworkLoopIfUnused() {
    if (TALMOREX_Launcher::Count() != 0 || TALMOREX_WebSocketLauncher::Count() != 0) return;
    NetworkLoop::End();
    // Sessions started later get a loop again.
    TALMOREX_Launcher::_isInit = false;
    TALMOREX_WebSocketLauncher::_isInit = false;
}

}  // namespace IO
