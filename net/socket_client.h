#pragma once
// The legacy TCP client scripts use beside the message sessions: length-prefixed frames with a
// routing header and a command number. Everything it receives and every change of its connection
// reaches the main thread as a "Socket" message of the message centre (client, code, data).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "net/legacy_frame.h"

namespace hall {

// The event codes a "Socket" message carries where a command number would stand.
class Protocal {
public:
    static constexpr int Connect = -1;
    static constexpr int Exception = -2;
    static constexpr int Disconnect = -3;
};

// Scene component whose application-quit handler does nothing.
class EditorSocketClose : public engine::Behaviour {
public:
    void OnApplicationQuit() {}
};

class TALMOREX_SocketClient : public std::enable_shared_from_this<TALMOREX_SocketClient> {
public:
    using Bytes = IO::legacy::Bytes;

    static constexpr int CMD_GAME_DATA = IO::legacy::CMD_GAME_DATA;
    static constexpr int CMD_VOICE_DATA = IO::legacy::CMD_VOICE_DATA;
    static constexpr int HEAD_BASE_LEN = IO::legacy::HEAD_BASE_LEN;
    static constexpr int MAX_READ = 8192;

    // Host settings (not script-visible): the longest frame accepted from a server, and how long
    // a connect may take. A longer frame ends the connection with event -2.
    static std::atomic<std::int32_t> MaxFrameLength;
    static std::atomic<int> ConnectTimeoutMs;

    static std::shared_ptr<TALMOREX_SocketClient> New();
    static std::shared_ptr<TALMOREX_SocketClient> GetSocketClient();
    static void SetSocketClient(std::shared_ptr<TALMOREX_SocketClient> socketClient);

    TALMOREX_SocketClient();
    ~TALMOREX_SocketClient();
    TALMOREX_SocketClient(const TALMOREX_SocketClient&) = delete;
    TALMOREX_SocketClient& operator=(const TALMOREX_SocketClient&) = delete;

    void Connect(const std::string& addr, int port);
    // Closes any connection, up or still connecting, and opens a new one.
    void ReConnect();
    // Drops the connection without posting anything.
    void Close();
    // Packets sent while not connected are dropped without notice.
    void Send(std::uint16_t nCommand, const Bytes& msg, std::uint8_t nTargetType, std::int32_t nServerID = 0);
    void SendVoice(std::uint16_t nCommand, const Bytes& msg, std::uint8_t nTargetType, std::int32_t nServerID = 0);

    std::string iSocketAddress;
    int iSocketPort = 0;
    // -1 before a connect completes, 1 connected, 0 the connect completed without a connection.
    std::atomic<int> ConnectionStatus{-1};

    static void ResetForTests();

    struct Connection;  // one attempt and its socket; completions of a replaced one do nothing

private:
    friend struct Connection;
    // Closes, posts the code without data and writes the log line.
    void Disconnect(const std::shared_ptr<Connection>& from, int code, const std::string& logText);
    void PostEvent(int code);
    void PostMessage(int command, Bytes body);

    std::mutex mutex_;
    std::shared_ptr<Connection> connection_;
};

}  // namespace hall
