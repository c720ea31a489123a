#pragma once
// The settings of one script session, and the script callbacks the launchers take.
#include <cstdint>
#include <functional>
#include <string>

#include "net/session/bytes.h"

namespace IO {

class TALMOREX_LauncherArgs {
public:
    // TCP: host, a colon, the port; WebSocket: the full ws or wss URI.
    std::string ConnectionStr = "127.0.0.1:5001";
    std::uint32_t ReconnectDelay = 1000;       // ms before an automatic reconnect
    std::uint32_t KeepAliveInterval = 10000;   // ms
    std::uint32_t KeepAliveCountDeadLine = 5;  // unanswered pings after which the session counts as dead
    bool AutoReconnectEnabled = true;
};

// (event name, event text, data): "OnOpen"/"OnPush"/"OnClose"/"OnError". Called on the main thread.
using Trigger = std::function<void(const std::string& name, const std::string& text, const quarn::Bytes& data)>;
// (result code, answer data).
using RequestCallback = std::function<void(std::uint16_t err, const quarn::Bytes& data)>;
// Round trip in milliseconds; 2147483647 when it cannot be measured.
using LagCallback = std::function<void(int ms)>;

}  // namespace IO
