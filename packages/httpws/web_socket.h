#pragma once
// A WebSocket client connection (ws and wss). Open, Send and Close may be called on the main
// thread at any time; every event is raised through the EventDispatcher, never inside a call,
// so handlers bound right after Open still see the open event.
//
// Lifecycle: Open -> OnOpen -> messages -> exactly one OnClosed or OnError, then nothing more.
// A Close the application asked for always ends in OnClosed (also when the handshake or the
// connection fails afterwards); a failed connect, TLS or handshake, or a dropped connection ends
// in OnError. Close before Open, or after the socket ended, raises nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/bytes.h"
#include "packages/httpws/event.h"
#include "packages/httpws/uri.h"

namespace httpws {

using engine::Bytes;

enum class WebSocketStates { Connecting, Open, Closing, Closed, Unknown };

// What the package knows about a failure; OnError gets none when it knows nothing.
struct WebSocketError {
    std::string message;  // short text, may be empty
    std::string detail;   // full text (category and value)
};

class WebSocket : public std::enable_shared_from_this<WebSocket> {
public:
    static constexpr std::uint16_t kNormalClosure = 1000;

    // Raises UriError for a malformed URI or a scheme other than ws/wss.
    static std::shared_ptr<WebSocket> Create(const std::string& uri);
    ~WebSocket();

    const Uri& GetUri() const { return uri_; }

    // Control pings of our own, off by default. Set before Open.
    bool StartPingThread = false;
    int PingFrequency = 1000;  // ms
    // Bounds the opening (connect, TLS, upgrade) and the closing handshake.
    int OpenTimeout = 20000;  // ms
    int CloseTimeout = 5000;  // ms

    // Largest message the peer may send; a larger one fails the connection. The protocol sets no
    // bound of its own. Read at Open.
    static inline std::size_t ReadMessageMax = 16u << 20;
    // Bytes received and not yet let go by the main thread above which reading stops until they
    // drain; at least one message is always read.
    static inline std::size_t ReadBacklogMax = 4u << 20;
    // Bytes waiting to be written above which a send fails the connection ("send queue full"); a
    // message on an empty queue always goes.
    static inline std::size_t SendQueueMax = 16u << 20;

    void Open();
    // A binary or text message, sent whole whatever its size. False (and nothing sent) when the
    // socket is not open or its send queue is full.
    bool Send(const Bytes& data);
    bool Send(const std::string& text);
    void Close();
    void Close(std::uint16_t code, const std::string& message);

    // Keeps `bytes` counted as received until the returned handle is let go (on any thread): a
    // handler that hands a message on holds it until the message is used, so that reading waits.
    std::shared_ptr<void> HoldRead(std::size_t bytes);
    // The queues' own counters (any thread).
    std::size_t PendingReadBytes() const;
    std::size_t QueuedSendBytes() const;

    WebSocketStates State() const { return state_.load(); }
    bool IsOpen() const { return state_.load() == WebSocketStates::Open; }

    Event<WebSocket&> OnOpen;
    Event<WebSocket&, const std::string&> OnMessage;
    Event<WebSocket&, const Bytes&> OnBinary;
    Event<WebSocket&, std::uint16_t, const std::string&> OnClosed;
    Event<WebSocket&, const std::optional<WebSocketError>&> OnError;
    // The same failure as one text, raised just after OnError.
    Event<WebSocket&, const std::string&> OnErrorDesc;

    struct Connection;  // the socket-thread side

private:
    explicit WebSocket(Uri uri);
    friend struct Connection;

    // Called on the socket thread; the events run through the dispatcher.
    void PostOpen();
    void PostMessage(bool text, std::string payload);
    void PostClosed(std::uint16_t code, std::string reason);
    void PostError(std::optional<WebSocketError> error);

    struct ReadGate;

    Uri uri_;
    std::atomic<WebSocketStates> state_{WebSocketStates::Closed};
    std::shared_ptr<ReadGate> readGate_;
    std::shared_ptr<std::atomic<std::size_t>> queuedSendBytes_ = std::make_shared<std::atomic<std::size_t>>(0);
    std::shared_ptr<Connection> connection_;
    bool opened_ = false;  // Open was called (main thread)
};

// "error!" style text for an error object: its message, else its detail; empty for none.
std::string ErrorText(const std::optional<WebSocketError>& error);

}  // namespace httpws
