#pragma once
// A WebSocket server on loopback for tests: ws or wss, echoes by default, and on command pushes,
// closes with a code, drops connections without a close frame, or refuses the upgrade.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace httpws_test {

struct WsPeerOptions {
    std::string certFile;  // both set: wss
    std::string keyFile;
    bool echo = true;
    bool refuseHandshake = false;  // answer the upgrade with 403
};

struct WsPeerMessage {
    bool text = false;
    std::string payload;
};

class WsTestPeer {
public:
    explicit WsTestPeer(WsPeerOptions options = {});
    ~WsTestPeer();
    WsTestPeer(const WsTestPeer&) = delete;
    WsTestPeer& operator=(const WsTestPeer&) = delete;

    std::uint16_t Port() const;
    // ws://127.0.0.1:port/path, or wss://localhost:port/path for a TLS peer.
    std::string Url(const std::string& path = "/") const;

    void SetEcho(bool on);
    // Answers each received message with what the function returns (on the peer's thread),
    // instead of echoing. An empty function goes back to the echo setting.
    using Reply = std::function<std::vector<WsPeerMessage>(const WsPeerMessage& received)>;
    void SetReply(Reply reply);
    // To every open connection.
    void PushBinary(const std::string& payload);
    void PushText(const std::string& payload);
    void CloseAll(std::uint16_t code, const std::string& reason);
    void DropAll();
    // Off: stops reading from every connection after the message in hand (a peer that never reads).
    void SetReading(bool on);

    // Bounded waits; true once the count is reached.
    bool WaitForMessages(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool WaitForClosedConnections(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::vector<WsPeerMessage> Received() const;
    std::size_t Upgraded() const;
    // WebSocket control pings the clients sent.
    std::size_t PingsReceived() const;
    // Close codes the clients sent, in arrival order.
    std::vector<std::uint16_t> CloseCodes() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// A self-signed certificate (its own CA) for the given DNS name and 127.0.0.1, made with the
// openssl command in dir. Returns false when openssl fails.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};
bool MakeSelfSignedCertificate(const std::string& dir, const std::string& dnsName, TestCertificate& out);

}  // namespace httpws_test
