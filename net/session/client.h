#pragma once
// Keeps one TCP message session to one server alive: resolve (IPv6 first), connect, keep-alive pings,
// close after too many unanswered pings, reconnect after a delay.
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/session/dispatcher.h"
#include "net/session/session.h"
#include "net/session/timer.h"

namespace quarn {

// A stream socket for TCP with no-delay on and linger off.
struct SocketExt {
    static boost::asio::ip::tcp::socket CreateTcpSocket(boost::asio::io_context& context,
                                                        const boost::asio::ip::tcp& family);
};

// Logs the session events, passes them on and tells the client about closes.
class InternalDispatcher : public IDispatcher {
public:
    using CloseHandler = std::function<void(const std::shared_ptr<Session>&, SessionCloseReason)>;
    InternalDispatcher(std::shared_ptr<IDispatcher> dispatcher, CloseHandler closeHandler);

    void OnPush(const std::shared_ptr<Session>& session, Bytes data) override;
    void OnRequest(const std::shared_ptr<Session>& session, Bytes data, AnswerCallback answer) override;
    void OnClose(const std::shared_ptr<Session>& session, SessionCloseReason reason) override;
    void OnOpen(const std::shared_ptr<Session>& session) override;
    void OnError(const std::string& message) override;

private:
    std::shared_ptr<IDispatcher> dispatcher_;
    CloseHandler closeHandler_;
};

class Client : public std::enable_shared_from_this<Client> {
public:
    struct Config {
        std::uint32_t ReconnectDelay = 2000;
        std::uint32_t KeepAliveInterval = 10000;
        std::uint32_t KeepAliveCountDeadLine = 5;
        bool AutoReconnectEnabled = true;
        std::string Host;
        int Port = 0;
        std::shared_ptr<IDispatcher> Dispatcher;  // a DefaultDispatcher when none
    };

    using Address = boost::asio::ip::address;
    // A host name's addresses in the resolver's order; throws when the name cannot be resolved.
    using Resolver = std::function<std::vector<Address>(const std::string& host)>;

    static std::shared_ptr<Client> Create(Config config);
    ~Client();

    // Resolves (blocking) and starts connecting, on the calling thread. Raises "Address must be set
    // before start!" for port 0.
    void Start();
    // Closes the current session with Stop and stays stopped: pending reconnections are cancelled and
    // errors no longer schedule one. Start or Reconnect revive it. Any thread.
    void Stop();
    void Reconnect() { Start(); }
    // Reports an error to the dispatcher and schedules a reconnection when enabled (loop thread).
    void OnError(const std::string& message);

    // The open session, or none while resolving, connecting, waiting or stopped.
    std::shared_ptr<Session> CurrentSession() const;

    // Name resolution seam (the system resolver by default).
    void SetResolver(Resolver resolver);
    // The resolver of every client without one of its own; none: the system resolver (tests).
    static void SetDefaultResolver(Resolver resolver);

    const std::string& Host() const { return config_.Host; }
    int Port() const { return config_.Port; }
    std::uint32_t ReconnectDelay() const { return config_.ReconnectDelay; }
    std::uint32_t KeepAliveInterval() const { return config_.KeepAliveInterval; }
    std::uint32_t KeepAliveCountDeadLine() const { return config_.KeepAliveCountDeadLine; }
    bool AutoReconnectEnabled() const { return config_.AutoReconnectEnabled; }
    Address GetAddress() const;
    boost::asio::ip::tcp::endpoint EndPoint() const;
    std::string ToString() const;

private:
    explicit Client(Config config);

    bool ParseAddress();
    bool StopSession();
    void OnConnected(const std::shared_ptr<boost::asio::ip::tcp::socket>& socket,
                     const boost::system::error_code& error);
    void HandleConnection(const std::shared_ptr<boost::asio::ip::tcp::socket>& socket);
    void KeepAliveTick();
    void OnSessionClosed(const std::shared_ptr<Session>& session, SessionCloseReason reason);
    void ScheduleReconnect();
    // Scheduler work belongs to the loop thread.
    void OnLoop(std::function<void(Client&)> work);

    Config config_;
    std::shared_ptr<InternalDispatcher> dispatcher_;
    Scheduler scheduler_;

    mutable std::mutex mutex_;                              // guards everything below
    std::shared_ptr<boost::asio::ip::tcp::socket> socket_;  // the connection in progress
    bool stopped_ = false;
    bool halted_ = false;               // stopped from outside: no reconnection until Start
    std::uint64_t stopGeneration_ = 0;  // a Stop during Start's resolution aborts that Start
    Address address_;
    boost::asio::ip::tcp::endpoint endPoint_;
    std::shared_ptr<Session> session_;
    Resolver resolver_;
};

}  // namespace quarn
