/*
 * Checks Util::HttpWebRequest over real sockets against a small server on 127.0.0.1. Each server
 * object runs one thread that accepts a single connection, stores the request text, sends the
 * canned reply and ends, so every request needs a server of its own. The tests then look at which
 * callback ran, what it was given and what request text arrived. The last test uses a port whose
 * server has gone, and a non-HTTP URL.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "framework/util.h"

using HallFramework::Util;

namespace {

// A one-request-at-a-time HTTP server on loopback that answers every request with `status`.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string statusLine, std::string body)
        : status_(std::move(statusLine)), body_(std::move(body)) {
        // addr leaves the port at 0, so the kernel picks a free one and getsockname reads it back.
        // Listening starts before the thread does, so a client can connect as soon as the
        // constructor returns.
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // Shutting the socket down wakes an accept that is still waiting; without that, join would
        // block when no client ever came.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string lastRequest() const { return request_; }

private:
    void Serve() {
        int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        // A client that never completes its header holds the thread, and so the destructor's join,
        // for two seconds per read at most.
        timeval tv{2, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        // The blank line may be split between two reads, so the search runs over all text gathered
        // so far.
        while (request_.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request_.append(buf, static_cast<std::size_t>(n));
        }
        // Content-Length counts bytes, not characters: "你好 body" is 3 + 3 + 5 = 11.
        std::string reply = "HTTP/1.1 " + status_ + "\r\nContent-Length: " + std::to_string(body_.size()) +
                            "\r\nConnection: close\r\n\r\n" + body_;
        send(client, reply.data(), reply.size(), 0);
        close(client);
    }
    std::string status_, body_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};

TEST(UtilHttp, BodyGoesToTheCallbackOfTheOutcome) {
    struct Case {
        const char* status;
        const char* body;
        bool ok;
    };
    for (const Case& c : {Case{"200 OK", "你好 body", true}, Case{"404 Not Found", "missing page", false},
                          Case{"500 Internal Server Error", "", false}}) {
        LoopbackServer server(c.status, c.body);
        std::string response, error;
        int calls = 0;
        Util::HttpWebRequest(
            server.Url("/x?y=1"),
            [&](const std::string& b) {
                response = b;
                ++calls;
            },
            [&](const std::string& b) {
                error = b;
                ++calls;
            });
        EXPECT_EQ(calls, 1) << c.status;
        // With the empty 500 body this comparison would hold even if nothing ran; the call count
        // above covers that case.
        EXPECT_EQ(c.ok ? response : error, c.body) << c.status;
        EXPECT_TRUE(server.lastRequest().starts_with("GET /x?y=1 HTTP/1.1")) << server.lastRequest();
    }
}

TEST(UtilHttp, NoResponseRaisesAndRunsNoCallback) {
    int port;
    {
        LoopbackServer closed("200 OK", "");
        port = std::stoi(closed.Url("").substr(17));
        // connect once so the server thread ends, then the port is closed
        Util::HttpWebRequest(closed.Url("/"), nullptr, nullptr);
    }
    bool called = false;
    auto cb = [&](const std::string&) { called = true; };
    EXPECT_THROW(Util::HttpWebRequest("http://127.0.0.1:" + std::to_string(port) + "/", cb, cb), std::runtime_error);
    EXPECT_THROW(Util::HttpWebRequest("file:///etc/passwd", cb, cb), std::runtime_error);  // HTTP only
    EXPECT_FALSE(called);
}

}  // namespace
