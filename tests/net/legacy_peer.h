#pragma once
// A loopback server speaking the legacy socket protocol's framing, driven by the test: it records
// every byte a client sends, writes what the test asks for, floods, and closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace net_test {

class LegacyPeer {
public:
    using Bytes = std::vector<std::uint8_t>;

    // backlog 0 and no accepting: connects beyond the queue never complete (for time-outs).
    explicit LegacyPeer(bool accept = true) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(listener_, accept ? 8 : 0);
        if (accept) thread_ = std::thread([this] { AcceptLoop(); });
    }
    ~LegacyPeer() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (flood_.joinable()) flood_.join();
        std::lock_guard lock(mutex_);
        for (int fd : clients_) close(fd);
        close(listener_);
    }

    int port() const { return port_; }
    // For a peer made with accept=false: fills its queue so that later handshakes are never
    // answered (the connects are closed with the peer).
    void FillQueue() {
        for (int i = 0; i < 4; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<std::uint16_t>(port_));
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            std::lock_guard lock(mutex_);
            clients_.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int Connections() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(clients_.size());
    }
    Bytes Received(int connection = -1) {
        std::lock_guard lock(mutex_);
        if (received_.empty()) return {};
        return received_.at(connection < 0 ? received_.size() - 1 : static_cast<std::size_t>(connection));
    }
    // Whether the client closed connection `connection` (its reads saw the end).
    bool Ended(int connection) {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(connection) < ended_.size() && ended_[static_cast<std::size_t>(connection)];
    }
    template <class Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }

    void Send(const Bytes& bytes) { ::send(Newest(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void CloseNewest() { shutdown(Newest(), SHUT_RDWR); }
    // Writes `head`, then `filler` bytes until the client goes away or `limit` bytes were sent.
    void Flood(const Bytes& head, std::uint8_t filler, std::size_t limit) {
        int fd = Newest();
        flood_ = std::thread([this, fd, head, filler, limit] {
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            std::vector<std::uint8_t> chunk(65536, filler);
            while (!stop_ && flooded_ < limit) {
                ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0) break;
                flooded_ += static_cast<std::size_t>(n);
            }
            floodEnded_ = true;
        });
    }
    bool FloodEnded() const { return floodEnded_; }
    std::size_t Flooded() const { return flooded_; }

    // A frame as a server sends it: [N][u8 i32 i32 u16 cmd][i32 ext]?[body].
    static Bytes Frame(std::uint16_t cmd, const Bytes& body, std::optional<std::int32_t> extended = std::nullopt) {
        Bytes payload = {
            1, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(cmd), static_cast<std::uint8_t>(cmd >> 8)};
        if (extended) Append32(payload, static_cast<std::uint32_t>(*extended));
        payload.insert(payload.end(), body.begin(), body.end());
        Bytes out;
        Append32(out, static_cast<std::uint32_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    static void Append32(Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

private:
    int Newest() {
        std::lock_guard lock(mutex_);
        return clients_.empty() ? -1 : clients_.back();
    }
    void AcceptLoop() {
        std::vector<pollfd> fds;
        while (!stop_) {
            fds.assign(1, {listener_, POLLIN, 0});
            {
                std::lock_guard lock(mutex_);
                for (std::size_t i = 0; i < clients_.size(); ++i)
                    if (!ended_[i]) fds.push_back({clients_[i], POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                int fd = accept(listener_, nullptr, nullptr);
                if (fd >= 0) {
                    std::lock_guard lock(mutex_);
                    clients_.push_back(fd);
                    received_.emplace_back();
                    ended_.push_back(false);
                }
            }
            for (std::size_t k = 1; k < fds.size(); ++k) {
                if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                std::uint8_t buf[8192];
                ssize_t n = recv(fds[k].fd, buf, sizeof buf, 0);
                std::lock_guard lock(mutex_);
                for (std::size_t i = 0; i < clients_.size(); ++i) {
                    if (clients_[i] != fds[k].fd) continue;
                    if (n <= 0)
                        ended_[i] = true;
                    else
                        received_[i].insert(received_[i].end(), buf, buf + n);
                }
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_, flood_;
    std::mutex mutex_;
    std::vector<int> clients_;
    std::vector<Bytes> received_;
    std::vector<bool> ended_;
    std::atomic<std::size_t> flooded_{0};
    std::atomic<bool> floodEnded_{false};
};

}  // namespace net_test
