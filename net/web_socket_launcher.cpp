/*
 * Keeps one process-wide table of clients by tag and forwards script calls to the client a tag
 * names. Start adds a client; Stop and StopAll take clients out of the table before stopping them.
 * While a client has no socket, Sub and Push are dropped, whereas Request and Lag answer at once
 * through their callback.
 */
#include "net/launcher.h"

#include "engine/core/object.h"
#include "framework/util.h"
#include "net/dispatchers.h"
#include "net/network_loop.h"
#include "net/session/result.h"
#include "net/web_socket_client.h"

namespace IO {

namespace {
using HallFramework::Util;

// The returned pointer is borrowed from the table and holds only while the tag stays registered,
// so use it at once and do not store it.
TALMOREX_WebSocketClient* Find(const char* operation, const std::string& tag) {
    auto& clients = TALMOREX_WebSocketLauncher::Clients();
    auto it = clients.find(tag);
    if (it == clients.end()) {
        Util::LogError(std::string(operation) + " No WebSocketClient Tag " + tag);
        return nullptr;
    }
    return it->second.get();
}
}  // namespace

std::map<std::string, std::shared_ptr<TALMOREX_WebSocketClient>>& TALMOREX_WebSocketLauncher::Clients() {
    // Allocated once and never deleted, so clients still registered at process exit are not torn
    // down during static destruction.
    static auto* clients = new std::map<std::string, std::shared_ptr<TALMOREX_WebSocketClient>>;
    return *clients;
}

void TALMOREX_WebSocketLauncher::Init() {
    if (_isInit) return;
    _isInit = true;
    NetworkLoop::Ensure();
}

void TALMOREX_WebSocketLauncher::Start(const std::string& tag, std::shared_ptr<TALMOREX_LauncherArgs> args,
                                       Trigger trigger) {
    if (!args) throw engine::ScriptError("WebSocketLauncher.Start: args must be set");
    // Refused before the socket opens, so no session runs without a tag to reach it.
    if (Clients().contains(tag))
        throw engine::ScriptError("An item with the same key has already been added. Key: " + tag);
    // Creation comes before Init and the table insert, so a malformed URI leaves no entry behind.
    auto webSocket = httpws::WebSocket::Create(args->ConnectionStr);  // raises for a malformed URI
    // The clients' keep-alive and reconnection timers need the loop.
    Init();
    // The client pings a quiet line itself with protocol pings, so the package's own ping thread
    // stays off.
    webSocket->StartPingThread = false;
    webSocket->Open();
    auto dispatcher = std::make_shared<TALMOREX_WebSocketDispatcher>(std::move(trigger));
    Clients().emplace(tag,
                      TALMOREX_WebSocketClient::Create(std::move(webSocket), std::move(args), std::move(dispatcher)));
}

void TALMOREX_WebSocketLauncher::Stop(const std::string& tag) {
    auto it = Clients().find(tag);
    if (it == Clients().end()) {
        Util::LogError("Stop No WebSocketClient Tag " + tag);
        return;
    }
    // This copy keeps the client alive past the erase, which may drop the last other reference.
    // The tag is already free when Stop runs.
    auto client = it->second;
    Clients().erase(it);
    client->Stop();
}

void TALMOREX_WebSocketLauncher::StopAll() {
    // The clients are moved to a local map so that the loop does not depend on the table, even if
    // stopping one leads back here. The clear is needed because a moved-from map has unspecified
    // contents.
    auto clients = std::move(Clients());
    Clients().clear();
    for (auto& [tag, client] : clients) client->Stop();
    EndNetworkLoopIfUnused();
}

void TALMOREX_WebSocketLauncher::Reconnect(const std::string& tag) {
    if (auto* client = Find("Reconnect", tag)) client->Reconnect();
}

void TALMOREX_WebSocketLauncher::Sub(const std::string& tag, const std::string& subject) {
    auto* client = Find("Sub", tag);
    if (client && client->HasSocket()) client->Sub(subject);
}

void TALMOREX_WebSocketLauncher::Push(const std::string& tag, quarn::Bytes data) {
    auto* client = Find("Push", tag);
    if (client && client->HasSocket()) client->Push(std::move(data));
}

// For an unknown tag cb is never called; the log entry is the only sign. Without a socket cb runs
// before this method returns.
void TALMOREX_WebSocketLauncher::Request(const std::string& tag, quarn::Bytes data, RequestCallback cb) {
    auto* client = Find("Request", tag);
    if (!client) return;
    if (!client->HasSocket()) {
        if (cb) cb(quarn::ResultCode::NoSession, {});
        return;
    }
    client->Request(std::move(data), [cb](const quarn::Result& result) {
        if (cb) cb(result.Err, result.Data);
    });
}

void TALMOREX_WebSocketLauncher::Lag(const std::string& tag, LagCallback cb) {
    auto* client = Find("Lag", tag);
    if (!client) return;
    if (!client->HasSocket()) {
        if (cb) cb(quarn::kNoLag);
        return;
    }
    client->Ping([cb](int ms) {
        if (cb) cb(ms);
    });
}

bool TALMOREX_WebSocketLauncher::Has(const std::string& tag) { return Clients().contains(tag); }
std::size_t TALMOREX_WebSocketLauncher::Count() { return Clients().size(); }

// Unlike Find, this logs nothing for an unknown tag, and the caller shares ownership, so the
// client outlives a later Stop.
std::shared_ptr<TALMOREX_WebSocketClient> TALMOREX_WebSocketLauncher::ClientOf(const std::string& tag) {
    auto it = Clients().find(tag);
    return it == Clients().end() ? nullptr : it->second;
}

// Clearing the flag makes the next Start call NetworkLoop::Ensure again.
void TALMOREX_WebSocketLauncher::ResetForTests() {
    auto clients = std::move(Clients());
    Clients().clear();
    for (auto& [tag, client] : clients) client->Stop();
    _isInit = false;
}

}  // namespace IO
