/*
 * Runs a loopback TCP server on one io thread while test code calls the public methods from its
 * own. Bytes flow from Read to OnBytes, which cuts frames and joins them into messages, and on to
 * OnMessage, which records each message and may answer it through WriteOn. Commands that write to
 * or close a socket go through OnIoThread. mutex_ guards the records and settings both sides use,
 * and changed_ wakes the waiting methods. Connections stay in connections_ after they end, so an
 * index remains valid.
 */
#include "tools/session_peer/peer.h"

#include <poll.h>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <future>

#include "net/session/protocol.h"

namespace session_peer {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Held by shared_ptr: the list and the pending read each keep it alive, and with it the buffer the
// read fills. The byte buffers belong to the io thread; ended is written there under mutex_ so
// that waiting threads can read it.
struct Peer::Connection {
    explicit Connection(asio::io_context& context) : socket(context) {}
    tcp::socket socket;
    int index = 0;
    Clock::time_point acceptedAt;
    std::array<std::uint8_t, 8192> readBuffer{};
    Bytes pending;    // bytes not yet cut into frames
    Bytes collected;  // slices of the message being joined
    bool ended = false;
};

// Port 0 lets the system choose, so the port is known only after bind. The default handler and the
// first wait are set up before the thread starts, when no lock is needed yet.
Peer::Peer() : acceptor_(context_) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    acceptor_.non_blocking(true);
    port_ = acceptor_.local_endpoint().port();
    requestHandler_ = [](const Bytes& data) { return quarn::Result{0, data}; };
    Accept();
    thread_ = std::thread([this] { context_.run(); });
}

Peer::~Peer() {
    // Sockets are closed on the io thread, and waited for, before the context stops; a task posted
    // after the stop would never run, and OnIoThread would wait for good.
    OnIoThread([this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        std::lock_guard lock(mutex_);
        for (auto& connection : connections_) connection->socket.close(ignored);
        return 0;
    });
    work_.reset();
    context_.stop();
    thread_.join();
}

// Runs work on the io thread, waits for it and hands back its result or rethrows its exception. It
// must not be called from the io thread itself, so a request handler must not call SendRaw, Close
// or SetReading: the task would queue behind the very handler that waits for it.
template <typename F>
auto Peer::OnIoThread(F work) -> decltype(work()) {
    using R = decltype(work());
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
    auto result = task->get_future();
    asio::post(context_, [task] { (*task)(); });
    return result.get();
}

void Peer::SetAnswerPings(bool on) {
    std::lock_guard lock(mutex_);
    answerPings_ = on;
}

void Peer::SetAnswerRequests(bool on) {
    std::lock_guard lock(mutex_);
    answerRequests_ = on;
}

void Peer::SetRequestHandler(RequestHandler handler) {
    std::lock_guard lock(mutex_);
    requestHandler_ = std::move(handler);
}

// Connections are taken from the listen queue under the lock, so Newest() sees each one either
// still queued or registered, never in between.
void Peer::Accept() {
    acceptor_.async_wait(tcp::acceptor::wait_read, [this](const boost::system::error_code& error) {
        if (error) return;  // closed
        auto connection = std::make_shared<Connection>(context_);
        boost::system::error_code accepted;
        {
            std::lock_guard lock(mutex_);
            // The acceptor is non-blocking: if the client has gone since the wait ended, accept
            // returns an error at once and does not sit on mutex_.
            acceptor_.accept(connection->socket, accepted);
            if (!accepted) {
                connection->index = static_cast<int>(connections_.size());
                connection->acceptedAt = Clock::now();
                connections_.push_back(connection);
            }
        }
        if (!accepted) {
            boost::system::error_code ignored;
            connection->socket.set_option(tcp::no_delay(true), ignored);
            changed_.notify_all();
            Read(connection);
        }
        Accept();
    });
}

bool Peer::ListenQueueHasConnection() {
    pollfd listening{acceptor_.native_handle(), POLLIN, 0};
    return ::poll(&listening, 1, 0) == 1 && (listening.revents & POLLIN) != 0;
}

// Switching off does not cancel a read already started: it can still deliver up to 8192 bytes, and
// then its handler parks the connection. Switching on restarts only the parked ones, so no
// connection gets two reads at once.
void Peer::SetReading(bool on) {
    OnIoThread([&] {
        reading_ = on;
        if (!on) return 0;
        auto parked = std::move(parked_);
        parked_.clear();
        for (auto& connection : parked) Read(connection);
        return 0;
    });
}

// Reads one chunk and is started again from its handler. ended is set only on a failed read or a
// bad frame, so WaitForDisconnect does not notice the end of a parked connection until reading
// resumes.
void Peer::Read(const std::shared_ptr<Connection>& connection) {
    connection->socket.async_read_some(asio::buffer(connection->readBuffer),
                                       [this, connection](const boost::system::error_code& error, std::size_t n) {
                                           if (error) {
                                               {
                                                   std::lock_guard lock(mutex_);
                                                   connection->ended = true;
                                               }
                                               changed_.notify_all();
                                               return;
                                           }
                                           OnBytes(connection, connection->readBuffer.data(), n);
                                           if (connection->ended) return;
                                           if (reading_)
                                               Read(connection);
                                           else
                                               parked_.push_back(connection);
                                       });
}

void Peer::OnBytes(const std::shared_ptr<Connection>& connection, const std::uint8_t* data, std::size_t size) {
    Bytes& pending = connection->pending;
    pending.insert(pending.end(), data, data + size);
    std::size_t at = 0;
    while (pending.size() - at >= 2) {
        // A frame is a two-byte length, low byte first, then that many bytes: a countdown and a
        // slice of the message. 03 00 01 AA BB has length 3, countdown 1 and slice AA BB, and
        // moves at by 5. A countdown of 1 marks the last slice and completes the message.
        std::size_t length = pending[at] | (pending[at + 1] << 8);
        if (length == 0 || length > quarn::kMaxFrameLength) {
            boost::system::error_code ignored;
            connection->socket.close(ignored);
            {
                std::lock_guard lock(mutex_);
                ++protocolErrors_;
                connection->ended = true;
            }
            changed_.notify_all();
            return;
        }
        // A partial frame stays in pending until a later read brings the rest.
        if (pending.size() - at < 2 + length) break;
        std::uint8_t remaining = pending[at + 2];
        connection->collected.insert(connection->collected.end(), pending.begin() + at + 3,
                                     pending.begin() + at + 2 + length);
        at += 2 + length;
        if (remaining == 1) {
            Bytes message = std::move(connection->collected);
            connection->collected.clear();
            OnMessage(connection, std::move(message));
        }
    }
    pending.erase(pending.begin(), pending.begin() + at);
}

void Peer::OnMessage(const std::shared_ptr<Connection>& connection, Bytes message) {
    bool answerPings, answerRequests;
    RequestHandler handler;
    {
        // The settings are copied so that the handler runs without mutex_ and may call locking
        // getters such as MessagesSoFar.
        std::lock_guard lock(mutex_);
        received_.push_back(ReceivedMessage{connection->index, message, Clock::now()});
        answerPings = answerPings_;
        answerRequests = answerRequests_;
        handler = requestHandler_;
    }
    changed_.notify_all();
    if (message.empty()) return;
    auto pattern = static_cast<quarn::Pattern>(message[0]);
    if (pattern == quarn::Pattern::Ping && answerPings && message.size() >= 2) {
        WriteOn(connection, quarn::EncodeFrames(quarn::MakePong(message[1])), {});
    } else if (pattern == quarn::Pattern::Request && answerRequests && message.size() >= 3) {
        // Low byte first: 34 12 is serial 0x1234, which the response repeats. The request's data
        // starts at byte 3.
        std::uint16_t serial = static_cast<std::uint16_t>(message[1] | (message[2] << 8));
        quarn::Result result = handler(Bytes(message.begin() + 3, message.end()));
        WriteOn(connection, quarn::EncodeFrames(quarn::MakeResponse(serial, result.Err, result.Data)), {});
    }
}

// The writes block the io thread, so reads and accepts wait until it returns. With 10 bytes and
// chunks {2, 3} it writes 2, 3 and then the remaining 5; a chunk reaching past the end is cut
// short.
bool Peer::WriteOn(const std::shared_ptr<Connection>& connection, const Bytes& bytes,
                   const std::vector<std::size_t>& chunks) {
    boost::system::error_code error;
    std::size_t at = 0;
    for (std::size_t chunk : chunks) {
        if (at >= bytes.size()) break;
        std::size_t size = std::min(chunk, bytes.size() - at);
        asio::write(connection->socket, asio::buffer(bytes.data() + at, size), error);
        if (error) return false;
        at += size;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    if (at < bytes.size()) asio::write(connection->socket, asio::buffer(bytes.data() + at, bytes.size() - at), error);
    return !error;
}

// Null when nothing has connected. The waits below release the lock, which Accept needs to
// register the connection, and 400 of them at 5 ms limit the delay to about two seconds. Ended
// connections still count, so after Close sends fail until a new client arrives.
std::shared_ptr<Peer::Connection> Peer::Newest() {
    std::unique_lock lock(mutex_);
    // A client sees its connect complete before this side has accepted it: wait (bounded) for a
    // connection still in the listen queue, so "newest" is the one the client holds.
    for (int i = 0; i < 400 && ListenQueueHasConnection(); ++i) changed_.wait_for(lock, std::chrono::milliseconds(5));
    return connections_.empty() ? nullptr : connections_.back();
}

int Peer::Accepted() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(connections_.size());
}

bool Peer::WaitForConnections(int count, milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return static_cast<int>(connections_.size()) >= count; });
}

Clock::time_point Peer::AcceptedAt(int connection) const {
    std::lock_guard lock(mutex_);
    return connections_.at(connection)->acceptedAt;
}

bool Peer::WaitForDisconnect(int connection, milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return connection < static_cast<int>(connections_.size()) && connections_[connection]->ended;
    });
}

Bytes Peer::MakePushMessage(const Bytes& data) { return quarn::MakePush(data); }

bool Peer::SendMessage(const Bytes& message, const std::vector<std::size_t>& chunks) {
    return SendRaw(quarn::EncodeFrames(message), chunks);
}

bool Peer::SendRaw(const Bytes& bytes, const std::vector<std::size_t>& chunks) {
    auto connection = Newest();
    if (!connection) return false;
    return OnIoThread([&] { return WriteOn(connection, bytes, chunks); });
}

void Peer::Close() {
    auto connection = Newest();
    if (!connection) return;
    OnIoThread([&] {
        boost::system::error_code ignored;
        connection->socket.shutdown(tcp::socket::shutdown_both, ignored);
        connection->socket.close(ignored);
        return 0;
    });
}

void Peer::Reset() {
    auto connection = Newest();
    if (!connection) return;
    OnIoThread([&] {
        boost::system::error_code ignored;
        // A linger time of zero makes close drop unsent data and send RST in place of FIN.
        connection->socket.set_option(asio::socket_base::linger(true, 0), ignored);
        connection->socket.close(ignored);
        return 0;
    });
}

void Peer::StopListening() {
    OnIoThread([&] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        return 0;
    });
}

// nextToRead_ moves on, but the message stays in received_, so MessagesSoFar still lists it.
std::optional<ReceivedMessage> Peer::NextMessage(milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [&] { return nextToRead_ < received_.size(); })) return std::nullopt;
    return received_[nextToRead_++];
}

// Messages of other patterns are used up on the way, and NextMessage will not return them later.
// The timeout covers the whole search; a timeout of 0 gives nothing even if a match is queued.
std::optional<ReceivedMessage> Peer::NextMessageOf(std::uint8_t pattern, milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (true) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto message = NextMessage(left);
        if (!message) return std::nullopt;
        if (message->pattern() == pattern) return message;
    }
}

std::vector<ReceivedMessage> Peer::MessagesSoFar() const {
    std::lock_guard lock(mutex_);
    return received_;
}

int Peer::ProtocolErrors() const {
    std::lock_guard lock(mutex_);
    return protocolErrors_;
}

}  // namespace session_peer
