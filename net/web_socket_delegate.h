#pragma once
// Thin script helpers over a raw package WebSocket, for scripts that speak their own protocol.
// Every operation does nothing when the socket is none; each binding adds one more handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/session/bytes.h"
#include "packages/httpws/web_socket.h"

namespace IO {

class TALMOREX_WebSocketDelegate {
public:
    using WebSocketPtr = std::shared_ptr<httpws::WebSocket>;

    static WebSocketPtr CreateWebSocket(const std::string& url);
    // `timeout` is accepted and not used.
    static WebSocketPtr CreateWebSocket(const std::string& url, bool ping, int pingFrequency, int timeout);

    static void WebSocketOnOpenDelegate(const WebSocketPtr& ws, std::function<void(const WebSocketPtr&)> fn);
    static void WebSocketOnMessageDelegate(const WebSocketPtr& ws,
                                           std::function<void(const WebSocketPtr&, const std::string&)> fn);
    static void WebSocketOnBinaryDelegate(const WebSocketPtr& ws,
                                          std::function<void(const WebSocketPtr&, const quarn::Bytes&)> fn);
    static void WebSocketOnClosedDelegate(
        const WebSocketPtr& ws, std::function<void(const WebSocketPtr&, std::uint16_t, const std::string&)> fn);
    // The text is "error!" when the package gives no error.
    static void WebSocketOnErrorDelegate(const WebSocketPtr& ws,
                                         std::function<void(const WebSocketPtr&, const std::string&)> fn);
    static void WebSocketOnErrorDescDelegate(const WebSocketPtr& ws,
                                             std::function<void(const WebSocketPtr&, const std::string&)> fn);

    static void Open(const WebSocketPtr& ws);
    static void Close(const WebSocketPtr& ws);
    static void Send(const WebSocketPtr& ws, const std::string& text);
    // Sends the first `length` bytes (all of them when the length is out of range).
    static void Send(const WebSocketPtr& ws, const quarn::Bytes& buffer, int length);
};

}  // namespace IO
