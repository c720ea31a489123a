#pragma once
// A TCP server on loopback that speaks the session protocol from the server's side: it answers
// requests and pings, pushes and requests on command, closes or resets connections, and can send any
// bytes, split at any positions, to misbehave on demand. Its reader is its own (not the library's),
// so tests see the client's bytes as a second implementation reads them.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/session/bytes.h"
#include "net/session/result.h"

namespace session_peer {

using quarn::Bytes;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct ReceivedMessage {
    int connection = 0;  // 0 for the first accepted connection, 1 for the next, ...
    Bytes message;       // pattern byte first
    Clock::time_point at;
    std::uint8_t pattern() const { return message.empty() ? 0xFF : message[0]; }
};

class Peer {
public:
    // Answers a request's data; the default echoes it with code 0.
    using RequestHandler = std::function<quarn::Result(const Bytes& data)>;

    // Listens on 127.0.0.1, port 0, at once.
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    std::uint16_t Port() const { return port_; }

    void SetAnswerPings(bool on);
    void SetAnswerRequests(bool on);
    void SetRequestHandler(RequestHandler handler);
    // Off: stops reading from every connection (a peer that never reads); on: reads again.
    void SetReading(bool on);

    // Connections accepted so far; waits until at least `count` were accepted.
    int Accepted() const;
    bool WaitForConnections(int count, milliseconds timeout);
    Clock::time_point AcceptedAt(int connection) const;
    // Waits until the client ended connection `connection` (end of stream or error).
    bool WaitForDisconnect(int connection, milliseconds timeout);

    // These act on the newest connection and return once the bytes are written (false when the
    // write failed, e.g. the client closed). `chunks` splits the bytes into writes of these sizes
    // (the rest in one write), with a short pause between writes so they travel as separate segments.
    bool SendMessage(const Bytes& message, const std::vector<std::size_t>& chunks = {});
    bool SendRaw(const Bytes& bytes, const std::vector<std::size_t>& chunks = {});
    bool Push(const Bytes& data) { return SendMessage(MakePushMessage(data)); }
    static Bytes MakePushMessage(const Bytes& data);

    // Graceful close (FIN), or reset (RST) of the newest connection.
    void Close();
    void Reset();
    // Stops accepting: new connections are refused.
    void StopListening();

    // Messages the client sent, in arrival order; Ping and Request are recorded even when answered.
    std::optional<ReceivedMessage> NextMessage(milliseconds timeout);
    // Skips messages of other patterns.
    std::optional<ReceivedMessage> NextMessageOf(std::uint8_t pattern, milliseconds timeout);
    std::vector<ReceivedMessage> MessagesSoFar() const;
    // Frames the peer could not read (length 0 or above 4096); the peer then drops the connection.
    int ProtocolErrors() const;

private:
    struct Connection;
    void Accept();
    void Read(const std::shared_ptr<Connection>& connection);
    void OnBytes(const std::shared_ptr<Connection>& connection, const std::uint8_t* data, std::size_t size);
    void OnMessage(const std::shared_ptr<Connection>& connection, Bytes message);
    bool WriteOn(const std::shared_ptr<Connection>& connection, const Bytes& bytes,
                 const std::vector<std::size_t>& chunks);
    std::shared_ptr<Connection> Newest();
    bool ListenQueueHasConnection();
    template <typename F>
    auto OnIoThread(F work) -> decltype(work());

    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{context_.get_executor()};
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<ReceivedMessage> received_;
    std::size_t nextToRead_ = 0;
    bool answerPings_ = true;
    bool answerRequests_ = true;
    RequestHandler requestHandler_;
    int protocolErrors_ = 0;
    bool reading_ = true;                              // io thread
    std::vector<std::shared_ptr<Connection>> parked_;  // io thread: not reading
};

}  // namespace session_peer
