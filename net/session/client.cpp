/*
 * Maintains a TCP session to a configured host: it resolves the address, connects, watches the
 * session and reconnects after a delay. Start leads through ParseAddress and an asynchronous
 * connect to OnConnected and HandleConnection, which creates the session and its keep-alive timer.
 * A lost session comes back through InternalDispatcher to OnSessionClosed, and a failed attempt
 * goes to OnError; both may schedule another Start. A client must be owned by a shared_ptr, since
 * deferred work holds weak pointers to it.
 */
#include "net/session/client.h"

#include <boost/asio/ip/address.hpp>
#include <stdexcept>

#include "net/session/log.h"
#include "net/session/loop.h"
#include "net/session/socket_error.h"

namespace quarn {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
const Scheduler::Key kReconnectKey = "Client.Reconnect";
const Scheduler::Key kKeepAliveKey = "Client.KeepAlive";

std::mutex& DefaultResolverMutex() {
    static auto* m = new std::mutex;
    return *m;
}
Client::Resolver& DefaultResolver() {
    static auto* r = new Client::Resolver;
    return *r;
}

std::vector<Client::Address> SystemResolve(const std::string& host) {
    asio::io_context context;
    tcp::resolver resolver(context);
    std::vector<Client::Address> addresses;
    for (const auto& entry : resolver.resolve(host, "")) addresses.push_back(entry.endpoint().address());
    return addresses;
}
}  // namespace

tcp::socket SocketExt::CreateTcpSocket(asio::io_context& context, const tcp& family) {
    tcp::socket socket(context);
    socket.open(family);
    // Options need an open socket, hence the open call first. no_delay turns off Nagle's
    // algorithm, so small messages go out without waiting for more data.
    socket.set_option(tcp::no_delay(true));
    socket.set_option(asio::socket_base::linger(false, 0));
    return socket;
}

// ---- InternalDispatcher ----

InternalDispatcher::InternalDispatcher(std::shared_ptr<IDispatcher> dispatcher, CloseHandler closeHandler)
    : dispatcher_(std::move(dispatcher)), closeHandler_(std::move(closeHandler)) {}

void InternalDispatcher::OnPush(const std::shared_ptr<Session>& session, Bytes data) {
    dispatcher_->OnPush(session, std::move(data));
}

void InternalDispatcher::OnRequest(const std::shared_ptr<Session>& session, Bytes data, AnswerCallback answer) {
    dispatcher_->OnRequest(session, std::move(data), std::move(answer));
}

// The wrapped dispatcher hears of the close before the client does. When the current session
// closes without a Stop, CurrentSession therefore still returns it during that callback, and a
// reconnect is scheduled only afterwards.
void InternalDispatcher::OnClose(const std::shared_ptr<Session>& session, SessionCloseReason reason) {
    Logger::Ins()->Debug(
        FormatComposite("{0} closed by {1}!", {session->Name(), std::string(SessionCloseReasonName(reason))}));
    dispatcher_->OnClose(session, reason);
    if (closeHandler_) closeHandler_(session, reason);
}

void InternalDispatcher::OnOpen(const std::shared_ptr<Session>& session) {
    Logger::Ins()->Debug(FormatComposite("{0} connected!", {session->Name()}));
    dispatcher_->OnOpen(session);
}

void InternalDispatcher::OnError(const std::string& message) {
    Logger::Ins()->Error(message);
    dispatcher_->OnError(message);
}

// ---- Client ----

std::shared_ptr<Client> Client::Create(Config config) {
    auto client = std::shared_ptr<Client>(new Client(std::move(config)));
    // The close handler holds the client weakly: client, dispatcher and handler would otherwise
    // own each other in a ring, and the destructor would never run.
    std::weak_ptr<Client> weak = client;
    auto wrapped = client->config_.Dispatcher ? client->config_.Dispatcher : std::make_shared<DefaultDispatcher>();
    client->dispatcher_ = std::make_shared<InternalDispatcher>(
        wrapped, [weak](const std::shared_ptr<Session>& session, SessionCloseReason reason) {
            if (auto self = weak.lock()) self->OnSessionClosed(session, reason);
        });
    return client;
}

Client::Client(Config config) : config_(std::move(config)) {
    Logger::Ins()->Debug(FormatComposite("TcpClient : {0}:{1}", {config_.Host, std::to_string(config_.Port)}));
}

// The close handler's weak pointer no longer locks once destruction has begun, so this close
// cannot schedule a reconnect.
Client::~Client() {
    // A client dropped without Stop must not leave its session running on its own.
    if (session_) session_->Close(SessionCloseReason::Stop);
}

void Client::SetDefaultResolver(Resolver resolver) {
    std::lock_guard lock(DefaultResolverMutex());
    DefaultResolver() = std::move(resolver);
}

void Client::SetResolver(Resolver resolver) {
    std::lock_guard lock(mutex_);
    resolver_ = std::move(resolver);
}

std::shared_ptr<Session> Client::CurrentSession() const {
    std::lock_guard lock(mutex_);
    return session_;
}

Client::Address Client::GetAddress() const {
    std::lock_guard lock(mutex_);
    return address_;
}

tcp::endpoint Client::EndPoint() const {
    std::lock_guard lock(mutex_);
    return endPoint_;
}

std::string Client::ToString() const {
    return FormatComposite("{0}:{1}", {config_.Host, std::to_string(config_.Port)});
}

// Runs the work at once when already on the loop thread, otherwise queues it there. Queued work is
// dropped if the client is gone by then.
void Client::OnLoop(std::function<void(Client&)> work) {
    if (Loop::Ins().IsLoopThread()) {
        work(*this);
        return;
    }
    std::weak_ptr<Client> weak = weak_from_this();
    Loop::Ins().Perform([weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

bool Client::ParseAddress() {
    try {
        Resolver resolver;
        {
            // The resolver is copied under the lock and called without it, so a slow lookup does
            // not block other users of mutex_. The client's own resolver wins over the default
            // one, and the system lookup is used when neither is set.
            std::lock_guard lock(mutex_);
            resolver = resolver_;
        }
        if (!resolver) {
            std::lock_guard lock(DefaultResolverMutex());
            resolver = DefaultResolver();
        }
        boost::system::error_code literalError;
        // A host given as a numeric address parses here and skips the lookup; a name sets
        // literalError and goes through it.
        Address chosen = asio::ip::make_address(config_.Host, literalError);
        if (literalError) {
            auto addresses = resolver ? resolver(config_.Host) : SystemResolve(config_.Host);
            if (addresses.empty()) throw std::runtime_error("no address for " + config_.Host);
            auto v6 = std::find_if(addresses.begin(), addresses.end(), [](const Address& a) { return a.is_v6(); });
            auto v4 = std::find_if(addresses.begin(), addresses.end(), [](const Address& a) { return a.is_v4(); });
            // IPv6 wins regardless of order: a list of two IPv4 addresses followed by one IPv6
            // address yields the third.
            if (v6 != addresses.end())
                chosen = *v6;
            else if (v4 != addresses.end())
                chosen = *v4;
            else
                throw std::runtime_error("no IPv6 or IPv4 address for " + config_.Host);
        }
        // Checked before the cast, which would turn 70000 into 4464. The exception is caught
        // below, so the caller just sees false. Port 0 passes here and is refused in Start.
        if (config_.Port < 0 || config_.Port > 65535)
            throw std::out_of_range("port out of range: " + std::to_string(config_.Port));
        {
            std::lock_guard lock(mutex_);
            address_ = chosen;
            endPoint_ = tcp::endpoint(chosen, static_cast<unsigned short>(config_.Port));
        }
        Logger::Ins()->Debug(FormatComposite("ParseAddress : {0} : {1}",
                                             {chosen.is_v6() ? "InterNetworkV6" : "InterNetwork", chosen.to_string()}));
        return true;
    } catch (const std::exception& e) {
        Logger::Ins()->Info("ParseAddress", {e.what()});
        return false;
    }
}

void Client::Start() {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        halted_ = false;
        // Remembers the stop count this attempt belongs to. halted_ alone would not do: if Stop
        // and then another Start run while this one resolves, halted_ is false again, but the
        // count has moved from, say, 3 to 4, and the older attempt gives up.
        generation = stopGeneration_;
    }
    StopSession();
    if (!ParseAddress()) {
        std::string message =
            FormatComposite("Parse address {0}:{1} failed.", {config_.Host, std::to_string(config_.Port)});
        OnLoop([message](Client& self) { self.OnError(message); });
        return;
    }
    if (config_.Host.empty() || config_.Port == 0) throw std::invalid_argument("Address must be set before start!");

    std::shared_ptr<tcp::socket> socket;
    tcp::endpoint endPoint;
    {
        std::lock_guard lock(mutex_);
        if (stopGeneration_ != generation) return;  // stopped while we were resolving
        endPoint = endPoint_;
        try {
            socket =
                std::make_shared<tcp::socket>(SocketExt::CreateTcpSocket(Loop::Ins().Context(), endPoint.protocol()));
        } catch (const std::exception& e) {
            std::string message = FormatComposite("Connection failed, detail {0} : {1}", {e.what(), ""});
            OnLoop([message](Client& self) { self.OnError(message); });
            return;
        }
        // The stored pointer identifies the current attempt. StopSession clears it and a later
        // Start replaces it, so OnConnected can recognise an outdated completion by comparing.
        socket_ = socket;
        stopped_ = false;
    }
    // A pending connect must not keep the client alive, so the completion holds it weakly; the
    // socket is held strongly because it has to live until the operation ends.
    std::weak_ptr<Client> weak = weak_from_this();
    // The socket is the loop's: the completion runs on the loop thread.
    socket->async_connect(endPoint, [weak, socket](const boost::system::error_code& error) {
        if (auto self = weak.lock()) {
            self->OnConnected(socket, error);
        } else {
            boost::system::error_code ignored;
            socket->close(ignored);
        }
    });
}

void Client::OnConnected(const std::shared_ptr<tcp::socket>& socket, const boost::system::error_code& error) {
    {
        std::lock_guard lock(mutex_);
        if (socket_ != socket) {
            // Stopped or restarted meanwhile: this connection has no client any more.
            boost::system::error_code ignored;
            socket->close(ignored);
            return;
        }
        if (error) socket_.reset();
    }
    if (error) {
        OnError(FormatComposite("Connection failed, detail {0}", {SocketErrorName(error)}));
        return;
    }
    HandleConnection(socket);
}

void Client::HandleConnection(const std::shared_ptr<tcp::socket>& socket) {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        session = Session::Create(std::move(*socket), 0, dispatcher_);
        // Stored before the session starts, so that even an early close is recognised by
        // OnSessionClosed as the current session's.
        session_ = session;
    }
    session->Start();
    std::weak_ptr<Client> weak = weak_from_this();
    scheduler_.Invoke(
        kKeepAliveKey,
        [weak] {
            if (auto self = weak.lock()) self->KeepAliveTick();
        },
        config_.KeepAliveInterval, config_.KeepAliveInterval);
}

void Client::KeepAliveTick() {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        session = session_;
    }
    if (!session) return;
    // Strictly greater: with a deadline of 3, a counter of 3 is still tolerated and 4 closes the
    // session. stopped_ stays false on this path, so OnSessionClosed can schedule a reconnect.
    if (session->KeepAliveCounter() > static_cast<int>(config_.KeepAliveCountDeadLine)) {
        session->Close(SessionCloseReason::ClosedByRemotePeer);
        return;
    }
    if (session->ElapsedSinceLastResponse() > static_cast<std::int64_t>(config_.KeepAliveInterval)) session->Ping();
}

void Client::OnSessionClosed(const std::shared_ptr<Session>& session, SessionCloseReason) {
    bool reconnect;
    {
        std::lock_guard lock(mutex_);
        // A session we already replaced or stopped: its close must not touch the current one.
        if (session != session_) return;
        session_.reset();
        reconnect = !stopped_ && !halted_ && config_.AutoReconnectEnabled;
    }
    scheduler_.Stop(kKeepAliveKey);
    if (reconnect) ScheduleReconnect();
}

void Client::OnError(const std::string& message) {
    // The dispatcher is told first and halted_ is read afterwards, so a Stop called from within
    // its OnError prevents the reconnect.
    dispatcher_->OnError(message);
    bool halted;
    {
        std::lock_guard lock(mutex_);
        halted = halted_;
    }
    if (config_.AutoReconnectEnabled && !halted) ScheduleReconnect();
}

void Client::ScheduleReconnect() {
    std::weak_ptr<Client> weak = weak_from_this();
    scheduler_.Invoke(
        kReconnectKey,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            {
                std::lock_guard lock(self->mutex_);
                // Start clears halted_, so without this test a timer that fires just after Stop
                // would bring the client back to life.
                if (self->halted_) return;
            }
            self->Start();
        },
        config_.ReconnectDelay);
}

bool Client::StopSession() {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        stopped_ = true;
        socket_.reset();  // a connection still in progress is closed when it completes
        // Taken out under the lock and closed after it, because closing can come back through
        // OnSessionClosed, which locks mutex_. With session_ already empty that callback returns
        // early, so a deliberate stop schedules no reconnect.
        session = std::move(session_);
        session_.reset();
    }
    if (session) session->Close(SessionCloseReason::Stop);
    Logger::Ins()->Debug("Client stopped!");
    return true;
}

void Client::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Start also uses StopSession for a restart, so stopped_ does not tell the two apart;
        // halted_ marks a stop that lasts until the next Start.
        halted_ = true;
        ++stopGeneration_;
    }
    StopSession();
    OnLoop([](Client& self) {
        // OnSessionClosed returns early for a session that StopSession took out and so leaves the
        // keep-alive timer running; both timers are therefore stopped here, on the loop thread.
        self.scheduler_.Stop(kReconnectKey);
        self.scheduler_.Stop(kKeepAliveKey);
    });
}

}  // namespace quarn
