#include "net/session/endpoint.h"

#include <stdexcept>

#include "net/session/log.h"
#include "net/session/protocol.h"

namespace quarn {

void Endpoint::Request(Bytes data, RequestCallback callback) {
    if (data.empty()) {
        if (callback) callback(Result{ResultCode::EmptyRequest, {}});
        return;
    }
    std::uint16_t serial = ++requestSerial_;
    if (requests_.contains(serial)) {
        if (callback) callback(Result{ResultCode::SerialPending, {}});
        return;
    }
    std::uint64_t generation = ++generation_;
    requests_[serial] = PendingRequest{callback, generation};
    host_.SendMessage(MakeRequest(serial, data), [this, serial, generation, callback](bool ok) {
        if (ok) return;
        // The callback has its answer: free the serial so a late Response cannot answer it twice.
        auto it = requests_.find(serial);
        if (it != requests_.end() && it->second.Generation == generation) requests_.erase(it);
        if (callback) callback(Result{ResultCode::SendFailed, {}});
    });
}

void Endpoint::Push(Bytes data, SendCallback done) { host_.SendMessage(MakePush(data), std::move(done)); }

void Endpoint::Response(std::uint16_t err, std::uint16_t serial, ByteView data, SendCallback done) {
    host_.SendMessage(MakeResponse(serial, err, data), std::move(done));
}

void Endpoint::Ping(LagCallback callback) {
    std::uint8_t serial = ++pingSerial_;
    if (pings_.contains(serial)) return;
    pings_[serial] = PingInfo{host_.NowMs(), callback};
    ++keepAliveCounter_;
    host_.SendMessage(MakePing(serial), [this, serial, callback](bool ok) {
        if (ok) return;
        pings_.erase(serial);
        if (callback) callback(kNoLag);
    });
}

void Endpoint::Pong(std::uint8_t serial) { host_.SendMessage(MakePong(serial), {}); }
void Endpoint::Sub(std::string_view subject) { host_.SendMessage(MakeSub(subject), {}); }
void Endpoint::Unsub(std::string_view subject) { host_.SendMessage(MakeUnsub(subject), {}); }
void Endpoint::Pub(std::string_view subject, ByteView data) { host_.SendMessage(MakePub(subject, data), {}); }

void Endpoint::Dispatch(ByteView message) {
    lastResponseTime_ = host_.NowMs();
    MessageView view;
    try {
        view = ParseMessage(message);
    } catch (const MessageError& e) {
        peerLog_.Write([&] { Logger::Ins()->Error(e.what()); });
        return;
    }
    switch (view.pattern) {
        case static_cast<std::uint8_t>(Pattern::Push): host_.OnPush(Bytes(view.data.begin(), view.data.end())); break;
        case static_cast<std::uint8_t>(Pattern::Request): OnServerRequest(view.serial, view.data); break;
        case static_cast<std::uint8_t>(Pattern::Response): OnResponse(view.serial, view.err, view.data); break;
        case static_cast<std::uint8_t>(Pattern::Ping): Pong(static_cast<std::uint8_t>(view.serial)); break;
        case static_cast<std::uint8_t>(Pattern::Pong): OnPong(static_cast<std::uint8_t>(view.serial)); break;
        default: break;  // Sub, Unsub, Pub and unknown patterns are ignored
    }
}

void Endpoint::OnServerRequest(std::uint16_t serial, ByteView data) {
    try {
        host_.OnRequest(Bytes(data.begin(), data.end()),
                        [this, serial](const Result& result) { Response(result.Err, serial, result.Data); });
    } catch (const std::exception& e) {
        Response(ResultCode::HandlerFailed, serial, {});
        peerLog_.Write([&] { Logger::Ins()->Exception("Pattern.Request", e); });
    } catch (...) {
        Response(ResultCode::HandlerFailed, serial, {});
        peerLog_.Write([&] { Logger::Ins()->Exception("Pattern.Request", std::runtime_error("unknown error")); });
    }
}

void Endpoint::OnResponse(std::uint16_t serial, std::uint16_t err, ByteView data) {
    auto it = requests_.find(serial);
    if (it == requests_.end()) {
        peerLog_.Write([&] { Logger::Ins()->Warn("{0} not exist in request pool", {std::to_string(serial)}); });
        return;
    }
    RequestCallback callback = std::move(it->second.Callback);
    requests_.erase(it);
    if (callback) callback(Result{err, Bytes(data.begin(), data.end())});
}

void Endpoint::OnPong(std::uint8_t serial) {
    auto it = pings_.find(serial);
    if (it != pings_.end()) {
        PingInfo info = std::move(it->second);
        pings_.erase(it);
        if (info.Callback) info.Callback(static_cast<int>(host_.NowMs() - info.PingTime));
    }
    if (keepAliveCounter_ > 0) --keepAliveCounter_;
}

void Endpoint::Reset() {
    requestSerial_ = 0;
    pingSerial_ = 0;
    requests_.clear();
    pings_.clear();
    keepAliveCounter_ = 0;
}

}  // namespace quarn
