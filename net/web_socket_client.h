#pragma once
// The message protocol over a WebSocket: every protocol message goes out as one binary WebSocket
// message; server messages arrive as binary or text messages. Keeps the request and ping tables,
// pings a quiet line, closes after too many unanswered pings and reconnects after a delay. All of
// its state belongs to the main thread; its timers run on the network loop and post their work back
// through the job pump.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "net/dispatchers.h"
#include "net/launcher_args.h"
#include "net/session/endpoint.h"
#include "net/session/frame_reader.h"
#include "net/session/protocol.h"
#include "net/session/timer.h"
#include "packages/httpws/web_socket.h"

namespace IO {

class TALMOREX_WebSocketClient : public std::enable_shared_from_this<TALMOREX_WebSocketClient>,
                                 private quarn::EndpointHost {
public:
    using WebSocket = httpws::WebSocket;

    // The socket has already been made and opened; the client binds its handlers to it. The client
    // reads `args` whenever it needs a value, so later changes by the script apply.
    static std::shared_ptr<TALMOREX_WebSocketClient> Create(std::shared_ptr<WebSocket> webSocket,
                                                            std::shared_ptr<TALMOREX_LauncherArgs> args,
                                                            std::shared_ptr<TALMOREX_WebSocketDispatcher> dispatcher);
    ~TALMOREX_WebSocketClient() override;

    void Request(quarn::ByteView data, quarn::RequestCallback callback);
    void Push(quarn::ByteView data, quarn::SendCallback done = {});
    void Sub(const std::string& subject);
    void Unsub(const std::string& subject);
    void Pub(const std::string& subject, const quarn::Bytes& data);
    void Ping(quarn::LagCallback callback = {});
    // Concatenated frames as one binary message; reports false when it cannot send, never true.
    void Send(quarn::ByteView message, quarn::SendCallback done);

    void Close();
    void Stop();
    // Fresh counters and tables, a new socket for ConnectionStr (raises for a malformed URI).
    void Reconnect();

    bool HasSocket() const { return webSocket_ != nullptr; }
    WebSocket* Socket() const { return webSocket_.get(); }
    bool IsOpen() const { return closeFlag_ == 0; }
    bool Stopped() const { return stopped_; }
    const std::string& CloseReason() const { return closeReason_; }
    int KeepAliveCounter() const { return core_.KeepAliveCounter(); }
    void SetKeepAliveCounter(int value) { core_.SetKeepAliveCounter(value); }
    std::int64_t ElapsedSinceLastResponse() const { return core_.ElapsedSinceLastResponse(); }
    quarn::Endpoint& Core() { return core_; }

private:
    TALMOREX_WebSocketClient(std::shared_ptr<TALMOREX_LauncherArgs> args,
                             std::shared_ptr<TALMOREX_WebSocketDispatcher> dispatcher);

    // EndpointHost
    void SendMessage(quarn::ByteView head, quarn::ByteView body, quarn::SendCallback done) override;
    std::int64_t NowMs() const override;
    void OnPush(quarn::Bytes data) override { dispatcher_->OnPush(data, readHold_); }
    void OnRequest(quarn::Bytes data, quarn::AnswerCallback answer) override { dispatcher_->OnRequest(data, answer); }

    void Bind(const std::shared_ptr<WebSocket>& webSocket);
    // The current socket, or the one Close is closing; events of replaced sockets are ignored.
    bool Owns(const WebSocket& webSocket) const;
    void HandleOpen(WebSocket& webSocket);
    void HandleBytes(WebSocket& webSocket, const quarn::Bytes& bytes);
    void HandleClosed(WebSocket& webSocket);
    void HandleError(WebSocket& webSocket, const std::string& text);
    void Read(const quarn::Bytes& message);
    void KeepAliveTick();
    void ScheduleReconnect();
    void StartKeepAlive();
    void StopTimer(const char* key);

    // Stopwatch: runs from each open event, stopped (not reset) by Reconnect.
    void StartClock();
    void StopClock();

    std::shared_ptr<TALMOREX_LauncherArgs> args_;
    std::shared_ptr<TALMOREX_WebSocketDispatcher> dispatcher_;
    // Lives on the loop thread; the client only posts to it.
    std::shared_ptr<quarn::Scheduler> scheduler_;
    quarn::Endpoint core_{*this, "WebSocketClient"};
    // The socket's hold on the message being read: pushes handed on keep it until they are used.
    std::shared_ptr<void> readHold_;
    quarn::SliceAssembler slices_{quarn::kMaxMessageSize};
    std::shared_ptr<WebSocket> webSocket_;
    std::shared_ptr<WebSocket> closing_;
    int closeFlag_ = 1;
    bool stopped_ = false;
    std::string closeReason_;
    std::chrono::steady_clock::duration clockElapsed_{};
    std::chrono::steady_clock::time_point clockStart_{};
    bool clockRunning_ = false;
};

}  // namespace IO
