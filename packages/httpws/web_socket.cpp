/*
 * Runs a WebSocket client connection on the package's socket thread and reports back through
 * events posted to the dispatcher. Open creates a Connection and posts its Start; resolving,
 * connecting, the TLS handshake for secure URIs and the upgrade then follow, each handler starting
 * the next step. Send and Close check shared state and post work, so the queue, timers and stream
 * are used on the socket thread alone. WebSocket and Connection own each other until FinishClosed
 * or Fail posts the last event and lets the owner go. ReadGate counts message bytes still held and
 * pauses or resumes reading.
 */
#include "packages/httpws/web_socket.h"

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <variant>

#include "packages/httpws/dispatcher.h"
#include "packages/httpws/io_runtime.h"
#include "packages/httpws/tls_settings.h"

namespace httpws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// With an empty what, message is the error code's own text. detail adds category and number: on
// Linux a refused connection reads "connecting failed: Connection refused (system:111)".
WebSocketError MakeError(const error_code& ec, const std::string& what) {
    WebSocketError error;
    error.message = what.empty() ? ec.message() : what + ": " + ec.message();
    error.detail = error.message + " (" + ec.category().name() + ":" + std::to_string(ec.value()) + ")";
    return error;
}

// Parses the host as an address, without any lookup; IPv6 must come without brackets, as Uri keeps
// it.
bool IsIpLiteral(const std::string& host) {
    error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

// Bytes read and not yet let go by the main thread. The socket thread stops reading over the limit;
// whoever brings the count back under it starts the next read, exactly once.
struct WebSocket::ReadGate {
    std::atomic<std::size_t> bytes{0};
    // MayRead, Release and RequestClose may each clear this; the one whose exchange returns true
    // goes on with the read, so only one read is started.
    std::atomic<bool> paused{false};
    std::size_t limit = ReadBacklogMax;
    // Weak because the connection holds the gate, and unreleased messages can keep the gate alive
    // after the connection is gone.
    std::weak_ptr<Connection> connection;

    void Release(std::size_t n);
    // Socket thread, after a message was handed on: true when reading may go on.
    bool MayRead() {
        if (bytes.load() <= limit) return true;
        // Set before the second look at the count: a Release that ran between the first check and
        // this store saw paused false and started nothing, so without that look reading could stop
        // for good.
        paused.store(true);
        // Released meanwhile: take the resumption back.
        if (bytes.load() <= limit && paused.exchange(false)) return true;
        return false;
    }
};

// Once constructed, it is driven by handlers on the socket thread, so its plain fields need no
// lock. Handlers that use it capture shared_from_this, which keeps it alive while an operation is
// pending. They must check finished before using owner, which is null once the connection has
// ended.
struct WebSocket::Connection : std::enable_shared_from_this<WebSocket::Connection> {
    struct Outgoing {
        bool text;
        std::string payload;
    };

    // Runs on the thread that calls Open and copies the settings, so later changes to them on the
    // WebSocket do not reach this connection. Times are milliseconds, raised to at least 1: a
    // PingFrequency of 0 becomes 1 ms.
    Connection(std::shared_ptr<WebSocket> ws)
        : owner(std::move(ws)),
          gate(owner->readGate_),
          queuedBytes(owner->queuedSendBytes_),
          uri(owner->uri_),
          resolver(IoRuntime::Context()),
          deadline(IoRuntime::Context()),
          pingTimer(IoRuntime::Context()),
          pingEnabled(owner->StartPingThread),
          pingFrequency(std::max(1, owner->PingFrequency)),
          openTimeout(std::max(1, owner->OpenTimeout)),
          closeTimeout(std::max(1, owner->CloseTimeout)) {}

    std::shared_ptr<WebSocket> owner;  // kept until the last event is posted
    std::shared_ptr<ReadGate> gate;
    std::shared_ptr<std::atomic<std::size_t>> queuedBytes;
    Uri uri;
    tcp::resolver resolver;
    asio::steady_timer deadline;
    asio::steady_timer pingTimer;
    bool pingEnabled;
    int pingFrequency, openTimeout, closeTimeout;

    // Declared ahead of stream, which is built on it, so that it is destroyed later.
    std::unique_ptr<ssl::context> tls;
    std::variant<std::monostate, std::unique_ptr<PlainStream>, std::unique_ptr<TlsStream>> stream;
    beast::flat_buffer readBuffer;
    std::deque<Outgoing> queue;
    bool writing = false;
    bool open = false;
    bool finished = false;
    bool openTimedOut = false;
    bool closeRequested = false;
    bool closeSent = false;
    std::uint16_t closeCode = kNormalClosure;
    std::string closeMessage;

    // Calls f with whichever stream is in use, plain or TLS, and does nothing while none exists,
    // as when Start fails on the CA file and Finish still calls Abort.
    template <class F>
    void Visit(F&& f) {
        std::visit(
            [&](auto& p) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, std::monostate>) f(*p);
            },
            stream);
    }

    void Start() {
        auto& context = IoRuntime::Context();
        if (uri.IsSecure()) {
            tls = std::make_unique<ssl::context>(ssl::context::tls_client);
            error_code ec;
            tls->set_default_verify_paths(ec);
            std::string caFile = TlsSettings::CaFile();
            if (!caFile.empty()) {
                tls->load_verify_file(caFile, ec);
                if (ec) return Fail(ec, "loading the CA file failed");
            }
            tls->set_verify_mode(ssl::verify_peer);
            stream = std::make_unique<TlsStream>(context, *tls);
        } else {
            stream = std::make_unique<PlainStream>(context);
        }
        deadline.expires_after(std::chrono::milliseconds(openTimeout));
        deadline.async_wait([self = shared_from_this()](error_code ec) {
            if (ec || self->open || self->finished) return;
            // Set before Abort so that Stopping reports a timeout, not the cancellation error the
            // pending step ends with.
            self->openTimedOut = true;
            self->Abort();
        });
        resolver.async_resolve(uri.host, std::to_string(uri.port),
                               [self = shared_from_this()](error_code ec, tcp::resolver::results_type results) {
                                   self->OnResolved(ec, std::move(results));
                               });
    }

    // Cancels whatever is pending; the pending handler then ends the connection.
    void Abort() {
        resolver.cancel();
        Visit([](auto& s) {
            error_code ignored;
            beast::get_lowest_layer(s).socket().close(ignored);
        });
    }

    // Run first in the opening handlers: true means the connection is over and the handler must
    // return. A requested close counts even when the step succeeded, since the step may have
    // completed before Abort could cancel it. Timeout and close are tested before the step's own
    // error because both make a pending step fail with a mere cancellation.
    bool Stopping(const error_code& ec, const char* what) {
        if (finished) return true;
        if (!ec && !closeRequested) return false;
        if (openTimedOut)
            Fail(asio::error::timed_out, "opening timed out");
        else if (closeRequested)
            FinishClosed(closeCode, closeMessage);
        else
            Fail(ec, what);
        return true;
    }

    void OnResolved(error_code ec, tcp::resolver::results_type results) {
        if (Stopping(ec, "resolving the host failed")) return;
        Visit([&](auto& s) {
            beast::get_lowest_layer(s).async_connect(
                results, [self = shared_from_this()](error_code e, const tcp::endpoint&) { self->OnConnected(e); });
        });
    }

    void OnConnected(error_code ec) {
        if (Stopping(ec, "connecting failed")) return;
        Visit([](auto& s) {
            error_code ignored;
            beast::get_lowest_layer(s).socket().set_option(tcp::no_delay(true), ignored);
        });
        if (auto* s = std::get_if<std::unique_ptr<TlsStream>>(&stream)) {
            auto& tlsStream = (*s)->next_layer();
            // Server name indication takes host names, not addresses, so literals skip it; the
            // certificate is still checked against uri.host below.
            if (!IsIpLiteral(uri.host) && !SSL_set_tlsext_host_name(tlsStream.native_handle(), uri.host.c_str()))
                return Fail(error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()),
                            "setting the server name failed");
            tlsStream.set_verify_callback(ssl::host_name_verification(uri.host));
            tlsStream.async_handshake(ssl::stream_base::client,
                                      [self = shared_from_this()](error_code e) { self->Upgrade(e); });
        } else {
            Upgrade({});
        }
    }

    void Upgrade(error_code ec) {
        if (Stopping(ec, "TLS handshake failed")) return;
        Visit([&](auto& s) {
            websocket::stream_base::timeout timeouts{};
            // Beast's handshake timeout also limits the closing handshake, so OnUpgraded sets it
            // again from closeTimeout. Beast's idle timeout and own pings stay off; SchedulePing
            // does the pinging.
            timeouts.handshake_timeout = std::chrono::milliseconds(openTimeout);
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            s.set_option(timeouts);
            s.set_option(websocket::stream_base::decorator(
                [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "talmorex-hall"); }));
            s.async_handshake(uri.HostHeader(), uri.target,
                              [self = shared_from_this()](error_code e) { self->OnUpgraded(e); });
        });
    }

    void OnUpgraded(error_code ec) {
        if (Stopping(ec, "WebSocket handshake failed")) return;
        deadline.cancel();
        open = true;
        Visit([&](auto& s) {
            s.read_message_max(ReadMessageMax);
            websocket::stream_base::timeout timeouts{};
            timeouts.handshake_timeout = std::chrono::milliseconds(closeTimeout);
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            s.set_option(timeouts);
        });
        auto expected = WebSocketStates::Connecting;
        owner->state_.compare_exchange_strong(expected, WebSocketStates::Open);  // not over a Close
        // Posted before the first read starts, so no message event can be posted ahead of it.
        owner->PostOpen();
        Read();
        if (pingEnabled) SchedulePing();
    }

    void Read() {
        Visit([&](auto& s) {
            s.async_read(readBuffer, [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
        });
    }

    void OnRead(error_code ec) {
        if (finished) return;
        if (ec) {
            // The peer's code and reason are reported here even if this side asked for the close
            // first.
            if (ec == websocket::error::closed) {
                websocket::close_reason reason;
                Visit([&](auto& s) { reason = s.reason(); });
                return FinishClosed(static_cast<std::uint16_t>(reason.code), std::string(reason.reason.c_str()));
            }
            if (closeRequested) return FinishClosed(closeCode, closeMessage);
            return Fail(ec, "");
        }
        bool text = false;
        Visit([&](auto& s) { text = s.got_text(); });
        owner->PostMessage(text, beast::buffers_to_string(readBuffer.data()));
        // Reads append to the buffer, so without this the next message would arrive with this one
        // in front.
        readBuffer.consume(readBuffer.size());
        // A large message leaves a large buffer behind: let it go rather than keep it per socket.
        if (readBuffer.capacity() > (64u << 10)) readBuffer.shrink_to_fit();
        // Once a close is asked for, reading goes on whatever the backlog: the peer's answer to the
        // close has to be read, or the connection would wait for it for ever.
        if (closeRequested || gate->MayRead()) Read();
    }

    void ResumeRead() {
        if (finished) return;
        Read();
    }

    void Enqueue(bool text, std::string payload) {
        // Send counted these bytes before posting; a message that comes too late is dropped and
        // its count given back.
        if (!open || finished || closeRequested) {
            *queuedBytes -= payload.size();
            return;
        }
        queue.push_back({text, std::move(payload)});
        if (!writing) WriteNext();
    }

    void WriteNext() {
        if (finished) return;
        if (queue.empty()) {
            if (closeRequested && !closeSent) SendClose();
            return;
        }
        writing = true;
        // The write's buffer points into the front element. A deque keeps references to its other
        // elements valid when one is added or removed at an end, so Enqueue may add messages while
        // this write runs.
        Visit([&](auto& s) {
            s.text(queue.front().text);
            s.async_write(asio::buffer(queue.front().payload), [self = shared_from_this()](error_code ec, std::size_t) {
                self->writing = false;
                if (ec) {
                    self->ClearQueue();  // the read side reports the failure
                    return;
                }
                *self->queuedBytes -= self->queue.front().payload.size();
                self->queue.pop_front();
                self->WriteNext();
            });
        });
    }

    void RequestClose(std::uint16_t code, std::string message) {
        if (finished || closeRequested) return;
        closeRequested = true;
        closeCode = code;
        closeMessage = std::move(message);
        if (closeMessage.size() > 123) closeMessage.resize(123);  // the most a close frame carries
        pingTimer.cancel();
        if (!open) return Abort();                 // the pending opening step ends it
        if (gate->paused.exchange(false)) Read();  // reading stopped at the backlog cap: the answer must get in
        if (!writing) SendClose();                 // else after the queued messages
    }

    // Reached only with no message write pending, from RequestClose or from WriteNext once the
    // queue is empty; closeSent keeps WriteNext from sending a second close.
    void SendClose() {
        closeSent = true;
        Visit([&](auto& s) {
            s.async_close(websocket::close_reason(static_cast<websocket::close_code>(closeCode), closeMessage),
                          [self = shared_from_this()](error_code ec) {
                              // The read loop sees the peer's answer; a failed close ends it here.
                              if (ec && !self->finished) {
                                  self->Abort();
                              }
                          });
        });
    }

    // Re-arms itself after each round; a round that falls during a message write sends no ping. It
    // ends when the timer is cancelled, the connection finishes or a close is asked for.
    void SchedulePing() {
        pingTimer.expires_after(std::chrono::milliseconds(pingFrequency));
        pingTimer.async_wait([self = shared_from_this()](error_code ec) {
            if (ec || self->finished || self->closeRequested) return;
            if (!self->writing) self->Visit([](auto& s) { s.async_ping({}, [](error_code) {}); });
            self->SchedulePing();
        });
    }

    // Common end of FinishClosed and Fail, which post their event afterwards. finished goes first
    // so that read and opening handlers cancelled by Abort return at once, and the state is Closed
    // before the last event can be handled.
    void Finish() {
        finished = true;
        open = false;
        deadline.cancel();
        pingTimer.cancel();
        ClearQueue();
        Abort();
        owner->state_ = WebSocketStates::Closed;
    }

    void ClearQueue() {
        // The message being written stays until its write completes: the stream still reads it.
        std::size_t keep = writing ? 1 : 0;
        while (queue.size() > keep) {
            *queuedBytes -= queue.back().payload.size();
            queue.pop_back();
        }
    }

    void FailSendQueueFull() {
        if (finished) return;
        Fail(asio::error::no_buffer_space, "send queue full");
    }

    void FinishClosed(std::uint16_t code, std::string reason) {
        if (finished) return;
        Finish();
        owner->PostClosed(code, std::move(reason));
        // Breaks the ownership cycle with the WebSocket; the posted event still holds it until it
        // has run.
        owner.reset();
    }

    void Fail(error_code ec, const std::string& what) {
        if (finished) return;
        Finish();
        owner->PostError(MakeError(ec, what));
        owner.reset();
    }
};

std::shared_ptr<WebSocket> WebSocket::Create(const std::string& uri) {
    Uri parsed = Uri::Parse(uri);
    if (parsed.scheme != "ws" && parsed.scheme != "wss") throw UriError("Not a WebSocket URI: " + uri);
    return std::shared_ptr<WebSocket>(new WebSocket(std::move(parsed)));
}

WebSocket::WebSocket(Uri uri) : uri_(std::move(uri)), readGate_(std::make_shared<ReadGate>()) {}

WebSocket::~WebSocket() = default;

// opened_ makes later calls return at once. The object must be owned by a shared_ptr, as Create
// ensures, because the connection takes shared ownership of it.
void WebSocket::Open() {
    if (opened_) return;
    opened_ = true;
    state_ = WebSocketStates::Connecting;
    readGate_->limit = ReadBacklogMax;
    connection_ = std::make_shared<Connection>(shared_from_this());
    readGate_->connection = connection_;
    asio::post(IoRuntime::Context(), [c = connection_] { c->Start(); });
}

namespace {
// Counts the message as queued, or fails the connection when the queue is over its cap.
bool Admit(std::atomic<std::size_t>& queued, std::size_t size) {
    // Adding first lets concurrent senders see each other's bytes. An empty queue takes a message
    // of any size; otherwise, with a cap of 100 and 90 queued, 20 more make 110 and are refused,
    // leaving 90.
    std::size_t before = queued.fetch_add(size);
    if (before == 0 || before + size <= WebSocket::SendQueueMax) return true;
    queued -= size;
    return false;
}
}  // namespace

// True means the message was handed to the socket thread, not that it was sent: it is dropped if
// the connection ends first.
bool WebSocket::Send(const Bytes& data) {
    if (!IsOpen()) return false;
    if (!Admit(*queuedSendBytes_, data.size())) {
        asio::post(IoRuntime::Context(), [c = connection_] { c->FailSendQueueFull(); });
        return false;
    }
    asio::post(IoRuntime::Context(), [c = connection_, payload = std::string(data.begin(), data.end())]() mutable {
        c->Enqueue(false, std::move(payload));
    });
    return true;
}

bool WebSocket::Send(const std::string& text) {
    if (!IsOpen()) return false;
    if (!Admit(*queuedSendBytes_, text.size())) {
        asio::post(IoRuntime::Context(), [c = connection_] { c->FailSendQueueFull(); });
        return false;
    }
    asio::post(IoRuntime::Context(),
               [c = connection_, payload = text]() mutable { c->Enqueue(true, std::move(payload)); });
    return true;
}

void WebSocket::ReadGate::Release(std::size_t n) {
    // fetch_sub returns the old count, so n is taken off again to get the new one. With a limit of
    // 100, going from 120 to 90 restarts a paused read; going from 120 to 110 does not.
    std::size_t now = bytes.fetch_sub(n) - n;
    if (now > limit || !paused.exchange(false)) return;
    if (auto c = connection.lock()) asio::post(IoRuntime::Context(), [c] { c->ResumeRead(); });
}

std::shared_ptr<void> WebSocket::HoldRead(std::size_t bytes) {
    readGate_->bytes += bytes;
    // A shared_ptr runs its deleter even for a null pointer, so the last copy to go releases the
    // bytes. It holds the gate, not the WebSocket, and works after the socket is gone.
    return std::shared_ptr<void>(nullptr, [gate = readGate_, bytes](void*) { gate->Release(bytes); });
}

std::size_t WebSocket::PendingReadBytes() const { return readGate_->bytes.load(); }
std::size_t WebSocket::QueuedSendBytes() const { return queuedSendBytes_->load(); }

void WebSocket::Close() { Close(kNormalClosure, {}); }

void WebSocket::Close(std::uint16_t code, const std::string& message) {
    if (!connection_) return;
    auto current = state_.load();
    // A failed exchange reloads current, so a Closed set by the socket thread in between ends the
    // loop and is not overwritten.
    while (current == WebSocketStates::Connecting || current == WebSocketStates::Open)
        if (state_.compare_exchange_weak(current, WebSocketStates::Closing)) break;
    if (current == WebSocketStates::Closed) return;
    // Posted behind earlier sends, so on an open connection those messages are queued first and go
    // out ahead of the close frame.
    asio::post(IoRuntime::Context(), [c = connection_, code, message] { c->RequestClose(code, message); });
}

void WebSocket::PostOpen() {
    EventDispatcher::Post([self = shared_from_this()] { self->OnOpen.Raise(*self); });
}

void WebSocket::PostMessage(bool text, std::string payload) {
    // Counted until the handlers have run (and until what they hold is let go).
    auto held = HoldRead(payload.size());
    EventDispatcher::Post([self = shared_from_this(), held, text, payload = std::move(payload)] {
        if (text)
            self->OnMessage.Raise(*self, payload);
        else
            self->OnBinary.Raise(*self, Bytes(payload.begin(), payload.end()));
    });
}

void WebSocket::PostClosed(std::uint16_t code, std::string reason) {
    EventDispatcher::Post(
        [self = shared_from_this(), code, reason = std::move(reason)] { self->OnClosed.Raise(*self, code, reason); });
}

void WebSocket::PostError(std::optional<WebSocketError> error) {
    EventDispatcher::Post([self = shared_from_this(), error = std::move(error)] {
        self->OnError.Raise(*self, error);
        self->OnErrorDesc.Raise(*self, ErrorText(error));
    });
}

// Falls back to detail when message is empty; no error gives an empty string.
std::string ErrorText(const std::optional<WebSocketError>& error) {
    if (!error) return {};
    return error->message.empty() ? error->detail : error->message;
}

}  // namespace httpws
