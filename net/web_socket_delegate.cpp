/*
 * Makes raw sockets for scripts and attaches script functions to their events. A caller creates a
 * socket, binds its handlers and then calls Open, which creation here does not do. Bound functions
 * receive the shared socket pointer in place of the package's plain reference, so they can store
 * the socket or send on it.
 */
#include "net/web_socket_delegate.h"

namespace IO {

namespace {
// Handlers hold the socket weakly: a socket must not keep itself alive through its own handlers.
template <class... A>
auto WithSocket(const TALMOREX_WebSocketDelegate::WebSocketPtr& ws,
                std::function<void(const TALMOREX_WebSocketDelegate::WebSocketPtr&, A...)> fn) {
    // The pointer is locked anew at each event; if no owner is left by then, the event is dropped
    // and fn is not called.
    std::weak_ptr<httpws::WebSocket> weak = ws;
    return [weak, fn = std::move(fn)](httpws::WebSocket&, A... args) {
        if (auto self = weak.lock()) fn(self, args...);
    };
}
}  // namespace

TALMOREX_WebSocketDelegate::WebSocketPtr TALMOREX_WebSocketDelegate::CreateWebSocket(const std::string& url) {
    // With ping off the 5000 is never applied, so the socket keeps the package's own
    // PingFrequency.
    return CreateWebSocket(url, false, 5000, 0);
}

TALMOREX_WebSocketDelegate::WebSocketPtr TALMOREX_WebSocketDelegate::CreateWebSocket(const std::string& url, bool ping,
                                                                                     int pingFrequency, int) {
    auto ws = httpws::WebSocket::Create(url);
    ws->StartPingThread = ping;
    if (ping) ws->PingFrequency = pingFrequency;
    return ws;
}

void TALMOREX_WebSocketDelegate::WebSocketOnOpenDelegate(const WebSocketPtr& ws,
                                                         std::function<void(const WebSocketPtr&)> fn) {
    // An empty fn has to be refused before wrapping: the wrapping lambda is never empty itself,
    // and calling an empty std::function throws.
    if (ws && fn) ws->OnOpen.Add(WithSocket<>(ws, std::move(fn)));
}

void TALMOREX_WebSocketDelegate::WebSocketOnMessageDelegate(
    const WebSocketPtr& ws, std::function<void(const WebSocketPtr&, const std::string&)> fn) {
    if (ws && fn) ws->OnMessage.Add(WithSocket<const std::string&>(ws, std::move(fn)));
}

void TALMOREX_WebSocketDelegate::WebSocketOnBinaryDelegate(
    const WebSocketPtr& ws, std::function<void(const WebSocketPtr&, const quarn::Bytes&)> fn) {
    if (ws && fn) ws->OnBinary.Add(WithSocket<const httpws::Bytes&>(ws, std::move(fn)));
}

void TALMOREX_WebSocketDelegate::WebSocketOnClosedDelegate(
    const WebSocketPtr& ws, std::function<void(const WebSocketPtr&, std::uint16_t, const std::string&)> fn) {
    if (ws && fn) ws->OnClosed.Add(WithSocket<std::uint16_t, const std::string&>(ws, std::move(fn)));
}

void TALMOREX_WebSocketDelegate::WebSocketOnErrorDelegate(
    const WebSocketPtr& ws, std::function<void(const WebSocketPtr&, const std::string&)> fn) {
    if (!ws || !fn) return;
    std::weak_ptr<httpws::WebSocket> weak = ws;
    // Bound by hand and not through WithSocket, because this event carries an optional error
    // object while the script function takes plain text.
    ws->OnError.Add([weak, fn = std::move(fn)](httpws::WebSocket&, const std::optional<httpws::WebSocketError>& error) {
        auto self = weak.lock();
        if (!self) return;
        std::string text = "error!";
        // The detail stands in for an empty message. With both empty the script gets an empty
        // text, not "error!".
        if (error) text = error->message.empty() ? error->detail : error->message;
        fn(self, text);
    });
}

void TALMOREX_WebSocketDelegate::WebSocketOnErrorDescDelegate(
    const WebSocketPtr& ws, std::function<void(const WebSocketPtr&, const std::string&)> fn) {
    if (ws && fn) ws->OnErrorDesc.Add(WithSocket<const std::string&>(ws, std::move(fn)));
}

void TALMOREX_WebSocketDelegate::Open(const WebSocketPtr& ws) {
    if (ws) ws->Open();
}
void TALMOREX_WebSocketDelegate::Close(const WebSocketPtr& ws) {
    if (ws) ws->Close();
}
void TALMOREX_WebSocketDelegate::Send(const WebSocketPtr& ws, const std::string& text) {
    if (ws) ws->Send(text);
}
void TALMOREX_WebSocketDelegate::Send(const WebSocketPtr& ws, const quarn::Bytes& buffer, int length) {
    if (!ws) return;
    // For a 10-byte buffer, length 4 sends 4 bytes, 0 sends an empty message, and -1, 10 or 50
    // send all 10.
    if (length >= 0 && static_cast<std::size_t>(length) < buffer.size())
        ws->Send(quarn::Bytes(buffer.begin(), buffer.begin() + length));
    else
        ws->Send(buffer);
}

}  // namespace IO
