#include "net/web_socket_client.h"

#include <stdexcept>

#include "framework/util.h"
#include "net/session/log.h"
#include "net/session/loop.h"
#include "net/session/protocol.h"
#include "net/ui_loop.h"

namespace IO {

namespace {
constexpr const char* kKeepAliveKey = "WebSocketClient.KeepAlive";
constexpr const char* kReconnectKey = "WebSocketClient.Reconnect";

using HallFramework::Util;
using quarn::FormatComposite;

// The connection string as the log may show it: without user info, query or fragment, which may
// carry credentials or tokens.
std::string LoggableUri(const std::string& uri) {
    std::string shown = uri.substr(0, uri.find_first_of("?#"));
    auto scheme = shown.find("://");
    std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t authorityEnd = shown.find('/', authority);
    auto at = shown.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
    if (at != std::string::npos && at >= authority) shown.erase(authority, at + 1 - authority);
    return shown;
}

// Timer work runs on the loop thread; the client's own work is handed back to the main thread.
template <class F>
quarn::TimerWrapper::Action OnMainThread(std::weak_ptr<TALMOREX_WebSocketClient> weak, const char* what, F work) {
    return [weak, what, work] {
        try {
            UiLoop::PerformOnIns([weak, what, work] {
                auto self = weak.lock();
                if (!self) return;
                try {
                    work(*self);
                } catch (const std::exception& e) {
                    quarn::Logger::Ins()->Exception(what, e);
                }
            });
        } catch (const std::exception& e) {
            quarn::Logger::Ins()->Exception(what, e);
        }
    };
}
}  // namespace

std::shared_ptr<TALMOREX_WebSocketClient> TALMOREX_WebSocketClient::Create(
    std::shared_ptr<WebSocket> webSocket, std::shared_ptr<TALMOREX_LauncherArgs> args,
    std::shared_ptr<TALMOREX_WebSocketDispatcher> dispatcher) {
    auto client =
        std::shared_ptr<TALMOREX_WebSocketClient>(new TALMOREX_WebSocketClient(std::move(args), std::move(dispatcher)));
    if (webSocket) client->Bind(webSocket);
    return client;
}

TALMOREX_WebSocketClient::TALMOREX_WebSocketClient(std::shared_ptr<TALMOREX_LauncherArgs> args,
                                                   std::shared_ptr<TALMOREX_WebSocketDispatcher> dispatcher)
    : args_(std::move(args)), dispatcher_(std::move(dispatcher)), scheduler_(std::make_shared<quarn::Scheduler>()) {}

TALMOREX_WebSocketClient::~TALMOREX_WebSocketClient() {
    // The scheduler's timers sit on the loop's wheel: they are stopped and freed there.
    quarn::Loop::Ins().Perform([scheduler = std::move(scheduler_)] { scheduler->StopAll(); });
}

void TALMOREX_WebSocketClient::Bind(const std::shared_ptr<WebSocket>& webSocket) {
    webSocket_ = webSocket;
    // The handlers keep the client alive while its socket can still report (a stopped client still
    // hears its closed event); the client lets go of the socket once it is closed or replaced.
    auto self = shared_from_this();
    webSocket->OnOpen.Add([self](WebSocket& ws) { self->HandleOpen(ws); });
    webSocket->OnMessage.Add([self](WebSocket& ws, const std::string& text) {
        self->HandleBytes(ws, quarn::Bytes(text.begin(), text.end()));
    });
    webSocket->OnBinary.Add([self](WebSocket& ws, const httpws::Bytes& bytes) { self->HandleBytes(ws, bytes); });
    webSocket->OnClosed.Add([self](WebSocket& ws, std::uint16_t, const std::string&) { self->HandleClosed(ws); });
    webSocket->OnError.Add([self](WebSocket& ws, const std::optional<httpws::WebSocketError>& error) {
        std::string text = "error!";
        if (error) text = error->message.empty() ? error->detail : error->message;
        self->HandleError(ws, text);
    });
}

bool TALMOREX_WebSocketClient::Owns(const WebSocket& webSocket) const {
    return webSocket_.get() == &webSocket || closing_.get() == &webSocket;
}

// ---- writers ----

void TALMOREX_WebSocketClient::Request(quarn::ByteView data, quarn::RequestCallback callback) {
    core_.Request(data, std::move(callback));
}
void TALMOREX_WebSocketClient::Push(quarn::ByteView data, quarn::SendCallback done) {
    core_.Push(data, std::move(done));
}
void TALMOREX_WebSocketClient::Sub(const std::string& subject) { core_.Sub(subject); }
void TALMOREX_WebSocketClient::Unsub(const std::string& subject) { core_.Unsub(subject); }
void TALMOREX_WebSocketClient::Pub(const std::string& subject, const quarn::Bytes& data) { core_.Pub(subject, data); }
void TALMOREX_WebSocketClient::Ping(quarn::LagCallback callback) { core_.Ping(std::move(callback)); }

void TALMOREX_WebSocketClient::Send(quarn::ByteView message, quarn::SendCallback done) {
    SendMessage({}, message, std::move(done));
}

void TALMOREX_WebSocketClient::SendMessage(quarn::ByteView head, quarn::ByteView body, quarn::SendCallback done) {
    std::size_t size = head.size() + body.size();
    if (closeFlag_ == 1 || size == 0 || !webSocket_ || size > quarn::kMaxMessageSize) {
        if (done) done(false);
        return;
    }
    if (!webSocket_->Send(quarn::EncodeFrames(head, body)) && done) done(false);
}

// ---- clock ----

void TALMOREX_WebSocketClient::StartClock() {
    if (clockRunning_) return;
    clockRunning_ = true;
    clockStart_ = std::chrono::steady_clock::now();
}

void TALMOREX_WebSocketClient::StopClock() {
    if (!clockRunning_) return;
    clockElapsed_ += std::chrono::steady_clock::now() - clockStart_;
    clockRunning_ = false;
}

std::int64_t TALMOREX_WebSocketClient::NowMs() const {
    auto elapsed = clockElapsed_;
    if (clockRunning_) elapsed += std::chrono::steady_clock::now() - clockStart_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// ---- socket events ----

void TALMOREX_WebSocketClient::HandleOpen(WebSocket& webSocket) {
    if (webSocket_.get() != &webSocket) return;  // a socket being closed or replaced stays closed
    Util::Log(FormatComposite("{0} connected!", {LoggableUri(args_->ConnectionStr)}));
    closeFlag_ = 0;
    StartClock();
    Util::Log(FormatComposite("KeepAliveInterval:{0}!", {std::to_string(args_->KeepAliveInterval)}));
    StartKeepAlive();
    dispatcher_->OnOpen();
}

void TALMOREX_WebSocketClient::HandleBytes(WebSocket& webSocket, const quarn::Bytes& bytes) {
    if (!Owns(webSocket)) return;
    core_.SetLastResponseTime(NowMs());
    readHold_ = webSocket.HoldRead(bytes.size());
    Read(bytes);
    readHold_.reset();
}

// Each WebSocket message is read on its own. A first frame marked 1 is one whole message whose data
// runs to the end, whatever its length field says; a first frame marked higher starts a message of
// several slices, joined across the frames of this WebSocket message only.
void TALMOREX_WebSocketClient::Read(const quarn::Bytes& message) {
    slices_.Clear();
    if (message.size() < quarn::kFrameHeaderSize) {
        core_.PeerLog().Write([&] {
            quarn::Logger::Ins()->Error(
                FormatComposite("Malformed message: {0} bytes", {std::to_string(message.size())}));
        });
        return;
    }
    std::uint8_t remaining = message[2];
    if (remaining == 1) {
        core_.Dispatch(
            quarn::ByteView(message.data() + quarn::kFrameHeaderSize, message.size() - quarn::kFrameHeaderSize));
        return;
    }
    if (remaining == 0) return;  // ignored, as any message whose first frame is not a message start
    std::size_t offset = 0;
    while (offset < message.size()) {
        if (message.size() - offset < quarn::kFrameHeaderSize) break;
        std::size_t length = message[offset] | (message[offset + 1] << 8);
        std::uint8_t mark = message[offset + 2];
        if (mark == 1) {
            // The last slice, to the end of the message like a single frame.
            if (slices_.Add(quarn::ByteView(message.data() + offset + 2, message.size() - offset - 2)) !=
                quarn::SliceAssembler::Outcome::Message)
                break;
            core_.Dispatch(slices_.Head(), slices_.Rest(), slices_.RestStorage());
            return;
        }
        if (length == 0 || length > quarn::kMaxFrameLength || message.size() - offset - 2 < length) break;
        if (slices_.Add(quarn::ByteView(message.data() + offset + 2, length)) !=
            quarn::SliceAssembler::Outcome::Incomplete)
            break;
        offset += 2 + length;
    }
    core_.PeerLog().Write([] { quarn::Logger::Ins()->Error("Malformed message: bad slices"); });
    slices_.Clear();
}

void TALMOREX_WebSocketClient::HandleClosed(WebSocket& webSocket) {
    if (!Owns(webSocket)) return;
    if (closing_.get() == &webSocket) closing_.reset();
    closeFlag_ = 1;
    Util::Log(FormatComposite("{0} closed by {1}!", {LoggableUri(args_->ConnectionStr), closeReason_}));
    dispatcher_->OnClose(closeReason_);
    if (!stopped_ && args_->AutoReconnectEnabled) ScheduleReconnect();
}

void TALMOREX_WebSocketClient::HandleError(WebSocket& webSocket, const std::string& text) {
    if (!Owns(webSocket)) return;
    if (closing_.get() == &webSocket) closing_.reset();
    closeFlag_ = 1;
    Util::Log(FormatComposite("{0}is error,reason is {1}", {LoggableUri(args_->ConnectionStr), text}));
    dispatcher_->OnError(text);
    // A stopped client stays stopped: its launcher no longer knows it.
    if (!stopped_ && args_->AutoReconnectEnabled) ScheduleReconnect();
}

// ---- timers ----

void TALMOREX_WebSocketClient::StartKeepAlive() {
    auto action =
        OnMainThread(weak_from_this(), "KeepAlive", [](TALMOREX_WebSocketClient& self) { self.KeepAliveTick(); });
    std::uint32_t interval = args_->KeepAliveInterval;
    quarn::Loop::Ins().Perform(
        [scheduler = scheduler_, action, interval] { scheduler->Invoke(kKeepAliveKey, action, interval, interval); });
}

void TALMOREX_WebSocketClient::ScheduleReconnect() {
    auto action = OnMainThread(weak_from_this(), "Reconnect", [](TALMOREX_WebSocketClient& self) {
        if (!self.stopped_) self.Reconnect();
    });
    std::uint32_t delay = args_->ReconnectDelay;
    quarn::Loop::Ins().Perform(
        [scheduler = scheduler_, action, delay] { scheduler->Invoke(kReconnectKey, action, delay); });
}

void TALMOREX_WebSocketClient::StopTimer(const char* key) {
    quarn::Loop::Ins().Perform([scheduler = scheduler_, key] { scheduler->Stop(key); });
}

void TALMOREX_WebSocketClient::KeepAliveTick() {
    if (!webSocket_) return;
    if (core_.KeepAliveCounter() > static_cast<int>(args_->KeepAliveCountDeadLine)) {
        closeReason_ = "ClosedByRemotePeer";
        Close();
        return;
    }
    if (core_.ElapsedSinceLastResponse() > static_cast<std::int64_t>(args_->KeepAliveInterval)) Ping();
}

// ---- closing and reconnecting ----

void TALMOREX_WebSocketClient::Close() {
    if (webSocket_) {
        // A socket that has already ended raises nothing more: nothing to wait for.
        if (webSocket_->State() != httpws::WebSocketStates::Closed) closing_ = webSocket_;
        webSocket_->Close();
        webSocket_.reset();
    }
    StopTimer(kKeepAliveKey);
}

void TALMOREX_WebSocketClient::Stop() {
    if (stopped_) return;
    stopped_ = true;
    closeReason_ = "Stop";
    Close();
    // A reconnection already scheduled would bring back a session nobody can reach any more.
    StopTimer(kReconnectKey);
}

void TALMOREX_WebSocketClient::Reconnect() {
    stopped_ = false;
    core_.SetLastResponseTime(0);
    core_.Reset();
    closeFlag_ = 1;
    closeReason_.clear();
    slices_.Clear();
    StopClock();
    if (webSocket_) {
        webSocket_->Close();
        webSocket_.reset();
    }
    closing_.reset();
    auto webSocket = WebSocket::Create(args_->ConnectionStr);
    webSocket->StartPingThread = false;
    webSocket->Open();
    Bind(webSocket);
}

}  // namespace IO
