/*
 * Runs a WebSocket server on one worker thread that tests steer from their own thread. Accept
 * turns every connection into a Session, which goes through an optional TLS handshake, the HTTP
 * upgrade and then a read loop that records, answers or echoes messages. Commands are posted to
 * the worker, so session state needs no lock. Results, counters and the echo and reply settings
 * are shared under the mutex, and changed wakes the waiting test.
 */
#include "ws_test_peer.h"

#include <utility>  // before asio.hpp: its coroutine header needs std::exchange

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace httpws_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// Common face of plain and TLS sessions, so that one list can hold both. Its methods are called on
// the socket thread.
class PeerSession {
public:
    virtual ~PeerSession() = default;
    virtual void Push(bool text, std::string payload) = 0;
    virtual void Close(std::uint16_t code, std::string reason) = 0;
    virtual void Drop() = 0;
    virtual void ResumeRead() = 0;
};

// State shared by the public object, the worker and the sessions. Pending handlers and sessions
// own it through shared pointers, so it is freed only once they are gone.
struct WsTestPeer::Impl : std::enable_shared_from_this<WsTestPeer::Impl> {
    WsPeerOptions options;
    asio::io_context context;
    std::unique_ptr<ssl::context> tls;
    tcp::acceptor acceptor{context};
    std::thread worker;

    // Guards received, closeCodes, the three counters, echo and reply, which both threads touch.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<WsPeerMessage> received;
    std::vector<std::uint16_t> closeCodes;
    std::size_t upgraded = 0;
    std::size_t ended = 0;
    std::size_t pings = 0;
    bool echo = true;
    bool reading = true;  // socket thread only
    // Sessions that stopped reading have no operation pending to keep them: kept here instead.
    std::vector<std::shared_ptr<PeerSession>> parked;  // socket thread only
    WsTestPeer::Reply reply;
    // Weak, so the list does not keep finished sessions alive; a running session lives through the
    // handlers of its pending operations.
    std::list<std::weak_ptr<PeerSession>> sessions;  // socket thread only

    void Accept();
    template <class F>
    bool WaitFor(std::chrono::milliseconds timeout, F ready) {
        // The condition is evaluated with the mutex held, so it may read the guarded fields but
        // must not call a method that locks again.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, ready);
    }
    // Returns before f has run. Commands posted one after another keep their order, since a single
    // thread runs the context.
    void Each(std::function<void(PeerSession&)> f) {
        asio::post(context, [self = shared_from_this(), f] {
            for (auto& weak : self->sessions)
                if (auto s = weak.lock()) f(*s);
        });
    }
};

namespace {

template <class Stream>
class Session : public PeerSession, public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(std::shared_ptr<WsTestPeer::Impl> peer, Stream stream) : peer_(std::move(peer)), ws_(std::move(stream)) {}

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // session.
    void Start() {
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            ws_.next_layer().async_handshake(ssl::stream_base::server,
                                             [self = this->shared_from_this()](error_code ec) {
                                                 if (ec) return self->End();
                                                 self->ReadUpgrade();
                                             });
        } else {
            ReadUpgrade();
        }
    }

    // The client may see the upgrade answer before this side's accept completes: what a test
    // asks for in between waits for the accept instead of being lost.
    void Push(bool text, std::string payload) override {
        if (!open_ && !opening_) return;
        // Only one write may be in progress on a stream, so messages wait here. During the opening
        // they stay queued until the accept handler calls WriteNext.
        queue_.push_back({text, std::move(payload)});
        if (open_ && !writing_) WriteNext();
    }

    void Close(std::uint16_t code, std::string reason) override {
        if (opening_) {
            pendingClose_ = {code, std::move(reason)};
            return;
        }
        if (!open_) return;
        // Cleared before the close frame goes out, so later pushes are refused and WriteNext
        // stops, even with messages still queued. The pending read then finishes the session
        // through End.
        open_ = false;
        ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                        [self = this->shared_from_this()](error_code) {});
    }

    // Shuts the socket without a close frame. Pending operations fail as a result, and their
    // handlers call End, which does the counting.
    void Drop() override {
        open_ = false;
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    void ReadUpgrade() {
        // Reads the request from the layer below the WebSocket stream, so that it can still be
        // answered with plain HTTP when it is refused.
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = this->shared_from_this()](error_code ec, std::size_t) {
                             if (ec) return self->End();
                             self->Upgrade();
                         });
    }

    void Upgrade() {
        if (peer_->options.refuseHandshake || !websocket::is_upgrade(request_)) {
            // Held by a shared pointer that the handler captures, because async_write refers to
            // the response until it completes. The 11 stands for HTTP/1.1.
            auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden, 11);
            response->set(http::field::connection, "close");
            response->body() = "refused";
            response->prepare_payload();
            http::async_write(ws_.next_layer(), *response,
                              [self = this->shared_from_this(), response](error_code, std::size_t) {
                                  self->Drop();
                                  self->End();
                              });
            return;
        }
        // A message above 64 MiB makes the read fail and so ends the session.
        ws_.read_message_max(64 * 1024 * 1024);
        // The raw pointer stays valid: the callback lives in ws_, and the same session holds
        // peer_, which is destroyed after ws_.
        ws_.control_callback([peer = peer_.get()](websocket::frame_type kind, beast::string_view) {
            if (kind != websocket::frame_type::ping) return;
            {
                std::lock_guard lock(peer->mutex);
                ++peer->pings;
            }
            peer->changed.notify_all();
        });
        ws_.async_accept(request_, [self = this->shared_from_this()](error_code ec) {
            self->opening_ = false;
            if (ec) return self->End();
            self->open_ = true;
            {
                std::lock_guard lock(self->peer_->mutex);
                ++self->peer_->upgraded;
            }
            self->peer_->changed.notify_all();
            // Reading starts before any close or write, because the read loop is also what handles
            // control frames and notices the end of the connection.
            self->Read();
            // A close asked for during the opening wins over queued messages: Close clears open_,
            // so they are not sent.
            if (self->pendingClose_) {
                auto [code, reason] = *self->pendingClose_;
                self->Close(code, std::move(reason));
            } else {
                self->WriteNext();
            }
        });
    }

    void Read() {
        ws_.async_read(frame_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec) {
                // This error means that a close frame arrived, so there is a code to record. A
                // dropped connection gives another error and leaves closeCodes alone. The code is
                // stored before End raises the counter, so a test that waited for the closed
                // connection can read it.
                if (ec == websocket::error::closed) {
                    std::lock_guard lock(self->peer_->mutex);
                    self->peer_->closeCodes.push_back(static_cast<std::uint16_t>(self->ws_.reason().code));
                }
                return self->End();
            }
            WsPeerMessage message{self->ws_.got_text(), beast::buffers_to_string(self->frame_.data())};
            self->frame_.consume(self->frame_.size());
            bool echo;
            // The function is copied under the lock and called after it is released, so a reply
            // may itself call Received or SetEcho without a deadlock.
            WsTestPeer::Reply reply;
            {
                std::lock_guard lock(self->peer_->mutex);
                // Stored before any answer is sent, so a client that has its echo can rely on
                // Received showing the message.
                self->peer_->received.push_back(message);
                echo = self->peer_->echo;
                reply = self->peer_->reply;
            }
            self->peer_->changed.notify_all();
            if (reply) {
                for (auto& answer : reply(message)) self->Push(answer.text, std::move(answer.payload));
            } else if (echo) {
                self->Push(message.text, std::move(message.payload));
            }
            if (self->peer_->reading) {
                self->Read();
            } else {
                // Without a new read nothing may be left to own the session, so parked takes a
                // reference until reading resumes or the peer is destroyed.
                self->parked_ = true;
                self->peer_->parked.push_back(self);
            }
        });
    }

    void ResumeRead() override {
        // Guards against a second read on a stream that already has one pending.
        if (!parked_) return;
        parked_ = false;
        Read();
    }

    void WriteNext() {
        if (queue_.empty() || !open_) return;
        writing_ = true;
        // Text or binary is a setting of the stream, so it is set again before each write from the
        // message at the front.
        ws_.text(queue_.front().text);
        ws_.async_write(asio::buffer(queue_.front().payload),
                        [self = this->shared_from_this()](error_code ec, std::size_t) {
                            self->writing_ = false;
                            if (ec) return;
                            // The message leaves the queue only now, since async_write was using
                            // its payload in place. Adding to the back of a deque does not move
                            // that element.
                            self->queue_.pop_front();
                            self->WriteNext();
                        });
    }

    // Several paths can lead here, and ended_ makes sure that a connection is counted once.
    // Refused and failed handshakes count as ended too, although they never raised upgraded.
    void End() {
        if (ended_) return;
        ended_ = true;
        opening_ = false;
        open_ = false;
        {
            std::lock_guard lock(peer_->mutex);
            ++peer_->ended;
        }
        peer_->changed.notify_all();
    }

    std::shared_ptr<WsTestPeer::Impl> peer_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    beast::flat_buffer frame_;
    http::request<http::string_body> request_;
    std::deque<WsPeerMessage> queue_;
    bool writing_ = false;
    bool parked_ = false;  // stopped reading while the peer does not read
    bool opening_ = true;
    bool open_ = false;
    bool ended_ = false;
    std::optional<std::pair<std::uint16_t, std::string>> pendingClose_;
};

}  // namespace

void WsTestPeer::Impl::Accept() {
    acceptor.async_accept([self = shared_from_this()](error_code ec, tcp::socket socket) {
        // A closed acceptor ends the chain here, which also releases this handler's hold on the
        // peer.
        if (ec) return;
        std::shared_ptr<PeerSession> session;
        if (self->tls) {
            auto s = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                self, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *self->tls));
            s->Start();
            session = s;
        } else {
            auto s = std::make_shared<Session<beast::tcp_stream>>(self, beast::tcp_stream(std::move(socket)));
            s->Start();
            session = s;
        }
        // Entries of finished sessions are cleared out whenever a new connection arrives, so the
        // list does not grow with dead ones.
        self->sessions.remove_if([](auto& w) { return w.expired(); });
        self->sessions.push_back(session);
        self->Accept();
    });
}

// The socket listens before the constructor returns, so a client may connect at once; the kernel
// holds the connection until the worker accepts it. A certificate file that cannot be loaded
// throws before the thread exists.
WsTestPeer::WsTestPeer(WsPeerOptions options) : impl_(std::make_shared<Impl>()) {
    impl_->options = options;
    impl_->echo = options.echo;
    if (!options.certFile.empty() && !options.keyFile.empty()) {
        impl_->tls = std::make_unique<ssl::context>(ssl::context::tls_server);
        impl_->tls->use_certificate_chain_file(options.certFile);
        impl_->tls->use_private_key_file(options.keyFile, ssl::context::pem);
    }
    // Port 0 lets the system choose a free port, which Port then reads back, so peers running side
    // by side do not collide.
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->Accept();
    // The pending accept keeps run() from returning while the peer is in use.
    impl_->worker = std::thread([impl = impl_] { impl->context.run(); });
}

WsTestPeer::~WsTestPeer() {
    // Pending handlers hold the sessions, which hold the peer: end every operation so they go.
    asio::post(impl_->context, [impl = impl_.get()] {
        error_code ignored;
        impl->acceptor.close(ignored);
        for (auto& weak : impl->sessions)
            if (auto s = weak.lock()) s->Drop();
        impl->parked.clear();
    });
    // run() returns once the last operation has ended, so the join also waits for the handlers.
    // After it no other thread touches the state.
    if (impl_->worker.joinable()) impl_->worker.join();
    impl_->sessions.clear();
}

std::uint16_t WsTestPeer::Port() const { return impl_->acceptor.local_endpoint().port(); }

std::string WsTestPeer::Url(const std::string& path) const {
    return (impl_->tls ? "wss://localhost:" : "ws://127.0.0.1:") + std::to_string(Port()) + path;
}

void WsTestPeer::SetEcho(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->echo = on;
}

void WsTestPeer::SetReply(Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->reply = std::move(reply);
}

void WsTestPeer::PushBinary(const std::string& payload) {
    impl_->Each([payload](PeerSession& s) { s.Push(false, payload); });
}

void WsTestPeer::PushText(const std::string& payload) {
    impl_->Each([payload](PeerSession& s) { s.Push(true, payload); });
}

void WsTestPeer::CloseAll(std::uint16_t code, const std::string& reason) {
    impl_->Each([code, reason](PeerSession& s) { s.Close(code, reason); });
}

void WsTestPeer::SetReading(bool on) {
    // reading belongs to the socket thread, so the change is posted. A read already pending when
    // reading goes off still delivers one more message before its session is parked.
    asio::post(impl_->context, [impl = impl_, on] {
        impl->reading = on;
        if (!on) return;
        // Moved into a local list that keeps the sessions alive until each has a pending read of
        // its own.
        auto parked = std::move(impl->parked);
        impl->parked.clear();
        for (auto& s : parked) s->ResumeRead();
    });
}

void WsTestPeer::DropAll() {
    impl_->Each([](PeerSession& s) { s.Drop(); });
}

bool WsTestPeer::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout) {
    // Counts are totals since the peer was created, not since this call: after two earlier
    // messages, waiting for a third needs a count of 3.
    return impl_->WaitFor(timeout, [&] { return impl_->received.size() >= count; });
}

bool WsTestPeer::WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) {
    return impl_->WaitFor(timeout, [&] { return impl_->upgraded >= count; });
}

bool WsTestPeer::WaitForClosedConnections(std::size_t count, std::chrono::milliseconds timeout) {
    return impl_->WaitFor(timeout, [&] { return impl_->ended >= count; });
}

std::vector<WsPeerMessage> WsTestPeer::Received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::size_t WsTestPeer::Upgraded() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->upgraded;
}

std::size_t WsTestPeer::PingsReceived() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pings;
}

std::vector<std::uint16_t> WsTestPeer::CloseCodes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closeCodes;
}

// Both paths are filled in even when openssl fails, so only the result tells whether the files are
// there. For dir /tmp/x and the name localhost they are /tmp/x/localhost.crt and
// /tmp/x/localhost.key. The key is written without a passphrase, so the peer can load it
// unattended.
bool MakeSelfSignedCertificate(const std::string& dir, const std::string& dnsName, TestCertificate& out) {
    out.certFile = dir + "/" + dnsName + ".crt";
    out.keyFile = dir + "/" + dnsName + ".key";
    // Names come from the test itself; quote them anyway.
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=" + dnsName +
                          "' -addext 'subjectAltName=DNS:" + dnsName + ",IP:127.0.0.1' -keyout '" + out.keyFile +
                          "' -out '" + out.certFile + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace httpws_test
