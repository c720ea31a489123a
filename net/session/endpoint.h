#pragma once
// Carrier-independent half of a message session: request and ping serials with their tables, the
// writers, keep-alive counting and the dispatch of whole messages. A carrier (the TCP session, the
// WebSocket client) supplies sending, a clock and the push/request handlers, and calls Dispatch for
// every whole message it reads. Single-threaded: the carrier calls it from its one owning thread.
#include <cstdint>
#include <functional>
#include <string_view>

#include "net/session/bytes.h"
#include "net/session/log_limiter.h"
#include "net/session/recycling_map.h"
#include "net/session/result.h"

namespace quarn {

using RequestCallback = std::function<void(const Result&)>;
using AnswerCallback = std::function<void(const Result&)>;
using LagCallback = std::function<void(int)>;
using SendCallback = std::function<void(bool)>;

class EndpointHost {
public:
    virtual ~EndpointHost() = default;
    // Cut and send one message, `head` followed by `body` (the writers' fixed fields, then the data,
    // so that the data is not copied to join them); report the outcome to `done` when given. An empty
    // message or a closed carrier reports false. May report synchronously. The bytes are the caller's
    // only during the call.
    virtual void SendMessage(ByteView head, ByteView body, SendCallback done) = 0;
    // The carrier's clock in milliseconds (ping times, last response time).
    virtual std::int64_t NowMs() const = 0;
    virtual void OnPush(Bytes data) = 0;
    virtual void OnRequest(Bytes data, AnswerCallback answer) = 0;
};

class Endpoint {
public:
    struct PingInfo {
        std::int64_t PingTime = 0;
        LagCallback Callback;
    };

    explicit Endpoint(EndpointHost& host, std::string name = "Session") : host_(host), peerLog_(std::move(name)) {}
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    void Request(ByteView data, RequestCallback callback);
    void Push(ByteView data, SendCallback done = {});
    void Response(std::uint16_t err, std::uint16_t serial, ByteView data, SendCallback done = {});
    void Ping(LagCallback callback = {});
    void Pong(std::uint8_t serial);
    void Sub(std::string_view subject);
    void Unsub(std::string_view subject);
    void Pub(std::string_view subject, ByteView data);

    // One whole message from the peer. A message too short for its pattern is logged and dropped.
    // Errors of the push handler propagate to the caller; a request handler's error answers code 1.
    void Dispatch(ByteView message);
    // The same for a message as its fixed fields and the rest (see SliceAssembler). When given,
    // `restStorage` holds exactly the rest and is the dispatch's to use: the data is handed on from
    // it instead of being copied (it may be left empty).
    void Dispatch(ByteView head, ByteView rest, Bytes* restStorage);

    // Back to a fresh state: counters at 0, tables empty, keep-alive counter 0.
    void Reset();

    int KeepAliveCounter() const { return keepAliveCounter_; }
    void SetKeepAliveCounter(int value) { keepAliveCounter_ = value; }
    std::int64_t LastResponseTime() const { return lastResponseTime_; }
    void SetLastResponseTime(std::int64_t ms) { lastResponseTime_ = ms; }
    std::int64_t ElapsedSinceLastResponse() const { return host_.NowMs() - lastResponseTime_; }
    std::size_t PendingRequests() const { return requests_.Size(); }
    // The rate limit of the log lines this session's peer causes.
    LogLimiter& PeerLog() { return peerLog_; }
    std::size_t PendingPings() const { return pings_.Size(); }
    // Sets the counters, so that the next request or ping uses value + 1 (tests walk the wrap-around).
    void SetSerialsForTests(std::uint16_t requestSerial, std::uint8_t pingSerial) {
        requestSerial_ = requestSerial;
        pingSerial_ = pingSerial;
    }

private:
    void OnResponse(std::uint16_t serial, std::uint16_t err, ByteView data, Bytes* dataStorage);
    void OnPong(std::uint8_t serial);
    void OnServerRequest(std::uint16_t serial, ByteView data, Bytes* dataStorage);
    void OnRequestSendFailed(std::uint64_t key);
    // Sends the fixed fields built in `build` (called with an emptied scratch buffer), then `body`.
    template <class Build>
    void SendBuilt(Build&& build, ByteView body, SendCallback done);

    EndpointHost& host_;
    std::uint16_t requestSerial_ = 0;
    std::uint8_t pingSerial_ = 0;
    // The entry's generation tells a send failure whether its serial still holds the same request.
    struct PendingRequest {
        RequestCallback Callback;
        std::uint64_t Generation = 0;
    };
    RecyclingMap<std::uint16_t, PendingRequest> requests_;
    RecyclingMap<std::uint8_t, PingInfo> pings_;
    // Reused for every message's fixed fields and every response handed on: no allocation per message.
    Bytes scratch_;
    Result answer_;
    std::uint64_t generation_ = 0;
    int keepAliveCounter_ = 0;
    std::int64_t lastResponseTime_ = 0;
    LogLimiter peerLog_;
};

}  // namespace quarn
