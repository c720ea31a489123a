#pragma once
// Tag-keyed message sessions for scripts: TALMOREX_Launcher over TCP, TALMOREX_WebSocketLauncher
// over WebSocket. Scripts call them on the main thread; everything a session reports reaches the
// session's trigger on the main thread through the job pump.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "net/launcher_args.h"
#include "net/session/client.h"

namespace IO {

class TALMOREX_WebSocketClient;

// The registry entry of one TCP session.
class TALMOREX_ClientData {
public:
    std::shared_ptr<quarn::Client> TcpClient;
    std::thread LoopThread;  // runs the client's Start (resolution and connect), then ends
    // Set by LoopThread as it ends, so that it can be joined with a deadline.
    std::shared_ptr<std::atomic<bool>> StartEnded = std::make_shared<std::atomic<bool>>(false);
};

class TALMOREX_Launcher {
public:
    static void Init();
    // Raises an error to the caller for a tag already registered (and starts nothing).
    static void Start(const std::string& tag, const TALMOREX_LauncherArgs& args, Trigger trigger);
    // Stop and StopAll return at once: a start thread still resolving a name ends on its own.
    static void Stop(const std::string& tag);
    static void StopAll();
    static void Reconnect(const std::string& tag);
    static void Sub(const std::string& tag, const std::string& subject);
    static void Request(const std::string& tag, quarn::Bytes data, RequestCallback cb);
    static void Push(const std::string& tag, quarn::Bytes data);
    static void Lag(const std::string& tag, LagCallback cb);

    static bool Has(const std::string& tag);
    static std::size_t Count();
    static std::shared_ptr<quarn::Client> ClientOf(const std::string& tag);
    // Start threads of stopped sessions that have not ended yet.
    static std::size_t StartThreadsLeft();
    // Joins the start threads of stopped sessions that end before the deadline and lets the
    // others go (exit). Main thread.
    static void JoinStartThreads(std::chrono::steady_clock::duration deadline);
    static void ResetForTests();

    // The registry; main thread only.
    static inline bool _isInit = false;
    static std::map<std::string, std::unique_ptr<TALMOREX_ClientData>>& Clients();
};

class TALMOREX_WebSocketLauncher {
public:
    static void Init();
    // Raises an error to the caller for a malformed URI or a tag already registered.
    static void Start(const std::string& tag, std::shared_ptr<TALMOREX_LauncherArgs> args, Trigger trigger);
    static void Stop(const std::string& tag);
    static void StopAll();
    static void Reconnect(const std::string& tag);
    static void Sub(const std::string& tag, const std::string& subject);
    static void Request(const std::string& tag, quarn::Bytes data, RequestCallback cb);
    static void Push(const std::string& tag, quarn::Bytes data);
    static void Lag(const std::string& tag, LagCallback cb);

    static bool Has(const std::string& tag);
    static std::size_t Count();
    static std::shared_ptr<TALMOREX_WebSocketClient> ClientOf(const std::string& tag);
    static void ResetForTests();

    // The registry; main thread only.
    static inline bool _isInit = false;
    static std::map<std::string, std::shared_ptr<TALMOREX_WebSocketClient>>& Clients();
};

// The loop is shared: a launcher's StopAll ends it only when the other launcher has no sessions
// left, and the next Init of either launcher starts it again.
void EndNetworkLoopIfUnused();

// At exit: stops every session of both launchers, then joins the start threads and the network loop
// within the deadline; what has not ended by then is let go. Main thread.
void ShutdownSessions(std::chrono::steady_clock::duration deadline);

}  // namespace IO
