/*
 * A background thread accepts connections on a loopback port, reads once from each, sends the
 * stored answer and closes. The constructor has the port listening before it returns, so Url can
 * be used at once. Connections are served one after another until the destructor stops the thread.
 */
#pragma once
// A loopback peer that answers every connection with fixed bytes and then closes: for answers no
// real server sends (cut short, oversized headers).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace web_test {

class RawHttpPeer {
public:
    explicit RawHttpPeer(std::string answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in addr is still zero, so the system picks a free one; getsockname then reads
        // back which.
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{listener_, POLLIN, 0};
                // The 20 ms limit lets the loop look at stop_ again even when nobody connects.
                if (poll(&p, 1, 20) <= 0) continue;
                int fd = accept(listener_, nullptr, nullptr);
                if (fd < 0) continue;
                char buf[4096];
                recv(fd, buf, sizeof buf, 0);  // the request; its content does not matter
                ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
                shutdown(fd, SHUT_RDWR);
                close(fd);
            }
        });
    }
    ~RawHttpPeer() {
        // The thread must have ended before the listener is closed, since it polls that descriptor
        // until it sees the flag.
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace web_test
