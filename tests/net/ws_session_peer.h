#pragma once
// The session protocol from the server's side over a loopback WebSocket peer: answers requests
// (echo, code 0; "push:<text>" pushes <text> back first) and pings, turns a subscription into a
// push "sub:<subject>", records every message, and pushes on command. Its frame codec is its own.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ws_test_peer.h"

namespace net_test {

struct PeerMessage {
    std::uint8_t pattern = 0xFF;
    std::string body;  // after the pattern byte
};

// [u16 LE slice+1][remaining][slice] frames for one message, slices of at most 4095 bytes.
inline std::string Frames(const std::string& message) {
    std::string out;
    std::size_t slices = (message.size() + 4094) / 4095;
    for (std::size_t i = 0; i < slices; ++i) {
        std::string slice = message.substr(i * 4095, 4095);
        std::size_t length = slice.size() + 1;
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(slices - i);
        out += slice;
    }
    return out;
}

inline std::string U16(std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

class WsSessionPeer {
public:
    explicit WsSessionPeer(httpws_test::WsPeerOptions options = {}) : peer_(std::move(options)) {
        peer_.SetReply([this](const httpws_test::WsPeerMessage& m) { return OnMessage(m.payload); });
    }

    httpws_test::WsTestPeer& Raw() { return peer_; }
    std::string Url() const { return peer_.Url(); }
    void SetAnswerPings(bool on) { answerPings_ = on; }
    void SetAnswerRequests(bool on) { answerRequests_ = on; }

    void Push(const std::string& data) { peer_.PushBinary(Frames(std::string(1, '\0') + data)); }
    // A request from the server (pattern 1), which the client must never answer.
    void Request(std::uint16_t serial, const std::string& data) {
        peer_.PushBinary(Frames("\x01" + U16(serial) + data));
    }

    std::vector<PeerMessage> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::size_t CountOf(std::uint8_t pattern) const {
        std::size_t n = 0;
        for (const auto& m : Messages()) n += m.pattern == pattern;
        return n;
    }

private:
    std::vector<httpws_test::WsPeerMessage> OnMessage(const std::string& payload) {
        std::vector<httpws_test::WsPeerMessage> replies;
        // One or more frames; the client sends one message per WebSocket message.
        std::string message;
        std::size_t at = 0;
        while (at + 3 <= payload.size()) {
            std::size_t length =
                static_cast<std::uint8_t>(payload[at]) | (static_cast<std::uint8_t>(payload[at + 1]) << 8);
            message += payload.substr(at + 3, length - 1);
            at += 2 + length;
        }
        if (message.empty()) return replies;
        PeerMessage m{static_cast<std::uint8_t>(message[0]), message.substr(1)};
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(m);
        }
        auto binary = [&](const std::string& msg) { replies.push_back({false, Frames(msg)}); };
        if (m.pattern == 1 && answerRequests_ && m.body.size() >= 2) {
            std::string serial = m.body.substr(0, 2), data = m.body.substr(2);
            if (data.rfind("push:", 0) == 0) binary(std::string(1, '\0') + data.substr(5));
            binary("\x02" + serial + U16(0) + data);
        } else if (m.pattern == 3 && answerPings_ && m.body.size() >= 1) {
            binary("\x04" + m.body.substr(0, 1));
        } else if (m.pattern == 5) {
            binary(std::string(1, '\0') + "sub:" + m.body);
        }
        return replies;
    }

    httpws_test::WsTestPeer peer_;
    std::atomic<bool> answerPings_{true};
    std::atomic<bool> answerRequests_{true};
    mutable std::mutex mutex_;
    std::vector<PeerMessage> messages_;
};

}  // namespace net_test
