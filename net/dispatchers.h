#pragma once
// Session events to the script's trigger: each event becomes one job of the main-thread pump.
// Requests from the server are refused (a warning, no answer).
#include <memory>
#include <string>

#include "net/launcher_args.h"
#include "net/session/dispatcher.h"
#include "net/session/log_limiter.h"

namespace IO {

// Hands one trigger call to the pump; a failed hand-over is logged with the event's name. `hold`
// is let go once the call has run (the session's read back-pressure).
void PostTrigger(const Trigger& trigger, const char* event, std::string text, quarn::Bytes data,
                 std::shared_ptr<void> hold = {});

// The TCP sessions' dispatcher (called on the network loop thread).
class TALMOREX_Dispatcher : public quarn::DefaultDispatcher {
public:
    explicit TALMOREX_Dispatcher(Trigger trigger) : _trigger(std::move(trigger)) {}

    void OnPush(const std::shared_ptr<quarn::Session>& session, quarn::Bytes data) override;
    void OnRequest(const std::shared_ptr<quarn::Session>& session, quarn::Bytes data,
                   quarn::AnswerCallback cb) override;
    void OnClose(const std::shared_ptr<quarn::Session>& session, quarn::SessionCloseReason reason) override;
    void OnOpen(const std::shared_ptr<quarn::Session>& session) override;
    void OnError(const std::string& msg) override;

private:
    Trigger _trigger;
    quarn::LogLimiter peerLog_{"Session"};
};

// The WebSocket clients' dispatcher (called on the main thread); scripts may make their own.
class TALMOREX_WebSocketDispatcher {
public:
    explicit TALMOREX_WebSocketDispatcher(Trigger trigger) : _trigger(std::move(trigger)) {}

    void OnRequest(const quarn::Bytes& data, const quarn::AnswerCallback& cb);
    // `hold` keeps the socket's read back-pressure until the push has reached the script.
    void OnPush(const quarn::Bytes& data, std::shared_ptr<void> hold = {});
    void OnOpen();
    void OnClose(const std::string& reason);
    void OnError(const std::string& msg);

private:
    Trigger _trigger;
    quarn::LogLimiter peerLog_{"WebSocketClient"};
};

}  // namespace IO
