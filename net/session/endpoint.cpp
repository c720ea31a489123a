/*
 * Numbers outgoing requests and pings, keeps their callbacks in tables until an answer or a failed
 * send removes them, and turns whole incoming messages into host calls or callbacks. Outgoing
 * messages go to the host as fixed fields plus an uncopied body; incoming ones enter through
 * Dispatch, which parses them and branches on the pattern. Sends may report back synchronously and
 * callbacks may send again, so table entries are stored before sending and reused buffers are
 * moved out of their members while in use.
 */
#include "net/session/endpoint.h"

#include <algorithm>
#include <stdexcept>

#include "net/session/log.h"
#include "net/session/protocol.h"

namespace quarn {

namespace {
// Judges capacity, not size: clearing keeps the allocation, so after one huge message the memory
// would stay held. Assigning a fresh object gives it up.
void Trim(Bytes& bytes) {
    if (bytes.capacity() > kReusedBufferMax) bytes = Bytes();
}
}  // namespace

template <class Build>
void Endpoint::SendBuilt(Build&& build, ByteView body, SendCallback done) {
    // Taken out while in use: a callback that sends again from inside SendMessage gets its own.
    Bytes head = std::move(scratch_);
    // Leaves a moved-from buffer in a known empty state and keeps the capacity of a reused one.
    head.clear();
    build(head);
    host_.SendMessage(head, body, std::move(done));
    // A nested send may have left its own buffer here; this replaces it, so one buffer remains for
    // the next message.
    scratch_ = std::move(head);
}

void Endpoint::Request(ByteView data, RequestCallback callback) {
    if (data.empty()) {
        if (callback) callback(Result{ResultCode::EmptyRequest, {}});
        return;
    }
    // Wraps from 65535 to 0. If the serial reached is still waiting for its answer, this request
    // is refused, but the serial stays used up, so the next call tries the following one.
    std::uint16_t serial = ++requestSerial_;
    if (requests_.Contains(serial)) {
        if (callback) callback(Result{ResultCode::SerialPending, {}});
        return;
    }
    std::uint64_t generation = ++generation_;
    // Must come before the send: a synchronous failure looks the entry up at once and would
    // otherwise find nothing to report.
    requests_.Insert(serial, PendingRequest{std::move(callback), generation});
    // Serial and generation in one word keep the send callback within std::function's own storage.
    std::uint64_t key = generation << 16 | serial;
    SendBuilt([&](Bytes& out) { AppendRequest(out, serial, {}); }, data,
              [this, key](bool ok) {
                  if (!ok) OnRequestSendFailed(key);
              });
}

void Endpoint::OnRequestSendFailed(std::uint64_t key) {
    auto serial = static_cast<std::uint16_t>(key & 0xFFFF);
    const PendingRequest* pending = requests_.Find(serial);
    // Answered or dropped meanwhile, or the serial holds a newer request: nothing to report.
    if (!pending || pending->Generation != key >> 16) return;
    // Freed first, so that a late Response cannot answer it twice.
    PendingRequest taken;
    requests_.Take(serial, taken);
    if (taken.Callback) taken.Callback(Result{ResultCode::SendFailed, {}});
}

void Endpoint::Push(ByteView data, SendCallback done) {
    SendBuilt([&](Bytes& out) { AppendPush(out, {}); }, data, std::move(done));
}

void Endpoint::Response(std::uint16_t err, std::uint16_t serial, ByteView data, SendCallback done) {
    // The writer takes serial before err, the reverse of this method's parameters. Both are 16-bit
    // integers, so a mix-up would compile unnoticed.
    SendBuilt([&](Bytes& out) { AppendResponse(out, serial, err, {}); }, data, std::move(done));
}

void Endpoint::Ping(LagCallback callback) {
    std::uint8_t serial = ++pingSerial_;
    // The serial wraps after 255. When the ping that last used it is still unanswered, this call
    // sends nothing, counts nothing and drops the callback uncalled.
    if (pings_.Contains(serial)) return;
    pings_.Insert(serial, PingInfo{host_.NowMs(), std::move(callback)});
    // Counts pings without a pong. A failed send does not take its count back, so it weighs like
    // an unanswered ping.
    ++keepAliveCounter_;
    SendBuilt([&](Bytes& out) { AppendPing(out, serial); }, {},
              [this, serial](bool ok) {
                  if (ok) return;
                  PingInfo taken;
                  if (pings_.Take(serial, taken) && taken.Callback) taken.Callback(kNoLag);
              });
}

void Endpoint::Pong(std::uint8_t serial) {
    SendBuilt([&](Bytes& out) { AppendPong(out, serial); }, {}, {});
}
void Endpoint::Sub(std::string_view subject) { host_.SendMessage(MakeSub(subject), {}, {}); }
void Endpoint::Unsub(std::string_view subject) { host_.SendMessage(MakeUnsub(subject), {}, {}); }
void Endpoint::Pub(std::string_view subject, ByteView data) { host_.SendMessage(MakePub(subject, data), {}, {}); }

void Endpoint::Dispatch(ByteView message) {
    // A message shorter than its pattern's fixed fields goes entirely into the head, leaving the
    // length check to ParseMessage.
    std::size_t fixed = message.empty() ? 0 : std::min(FixedFieldsSize(message[0]), message.size());
    Dispatch(message.first(fixed), message.subspan(fixed), nullptr);
}

namespace {
// With storage given, its buffer is moved out and data is not read, which is right only because
// the storage holds exactly those bytes.
Bytes Owned(ByteView data, Bytes* storage) { return storage ? std::move(*storage) : Bytes(data.begin(), data.end()); }
}  // namespace

void Endpoint::Dispatch(ByteView head, ByteView rest, Bytes* restStorage) {
    // Set before parsing, so even a malformed message counts as a sign of life from the peer.
    lastResponseTime_ = host_.NowMs();
    MessageView view;
    try {
        view = ParseMessage(head, rest);
    } catch (const MessageError& e) {
        peerLog_.Write([&] { Logger::Ins()->Error(e.what()); });
        return;
    }
    switch (view.pattern) {
        case static_cast<std::uint8_t>(Pattern::Push): host_.OnPush(Owned(view.data, restStorage)); break;
        case static_cast<std::uint8_t>(Pattern::Request): OnServerRequest(view.serial, view.data, restStorage); break;
        case static_cast<std::uint8_t>(Pattern::Response):
            OnResponse(view.serial, view.err, view.data, restStorage);
            break;
        case static_cast<std::uint8_t>(Pattern::Ping): Pong(static_cast<std::uint8_t>(view.serial)); break;
        case static_cast<std::uint8_t>(Pattern::Pong): OnPong(static_cast<std::uint8_t>(view.serial)); break;
        default: break;  // Sub, Unsub, Pub and unknown patterns are ignored
    }
}

void Endpoint::OnServerRequest(std::uint16_t serial, ByteView data, Bytes* dataStorage) {
    try {
        host_.OnRequest(Owned(data, dataStorage),
                        [this, serial](const Result& result) { Response(result.Err, serial, result.Data); });
    } catch (const std::exception& e) {
        Response(ResultCode::HandlerFailed, serial, {});
        peerLog_.Write([&] { Logger::Ins()->Exception("Pattern.Request", e); });
    } catch (...) {
        Response(ResultCode::HandlerFailed, serial, {});
        peerLog_.Write([&] { Logger::Ins()->Exception("Pattern.Request", std::runtime_error("unknown error")); });
    }
}

void Endpoint::OnResponse(std::uint16_t serial, std::uint16_t err, ByteView data, Bytes* dataStorage) {
    PendingRequest pending;
    // Taking the entry out first means a second response with the same serial finds nothing and is
    // only logged.
    if (!requests_.Take(serial, pending)) {
        peerLog_.Write([&] { Logger::Ins()->Warn("{0} not exist in request pool", {std::to_string(serial)}); });
        return;
    }
    if (!pending.Callback) return;
    // The callback sees the answer by reference: one result, its storage kept, serves every response.
    // Joined data is lent to it for the call rather than copied.
    Result result = std::move(answer_);
    result.Err = err;
    if (dataStorage)
        result.Data.swap(*dataStorage);
    else
        result.Data.assign(data.begin(), data.end());
    pending.Callback(result);
    // Returns the lent buffer to its owner and gives result back the one it came with, so both
    // allocations can serve again.
    if (dataStorage) result.Data.swap(*dataStorage);
    Trim(result.Data);
    answer_ = std::move(result);
}

void Endpoint::OnPong(std::uint8_t serial) {
    PingInfo info;
    // A ping sent at 1000 ms and answered at 1045 reports a lag of 45.
    if (pings_.Take(serial, info) && info.Callback) info.Callback(static_cast<int>(host_.NowMs() - info.PingTime));
    // Lowered even for an unknown serial. The test keeps the counter from going negative when
    // pongs arrive after it was set back to 0.
    if (keepAliveCounter_ > 0) --keepAliveCounter_;
}

// Pending callbacks are not called with a result here. The request generation is deliberately not
// restarted: a late send failure from before the reset then cannot match a new request that reuses
// its serial.
void Endpoint::Reset() {
    requestSerial_ = 0;
    pingSerial_ = 0;
    requests_.Clear();
    pings_.Clear();
    keepAliveCounter_ = 0;
}

}  // namespace quarn
