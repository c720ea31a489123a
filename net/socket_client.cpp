#include "net/socket_client.h"

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <optional>

#include "framework/message_center.h"
#include "framework/util.h"
#include "packages/httpws/io_runtime.h"

namespace hall {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

std::atomic<std::int32_t> TALMOREX_SocketClient::MaxFrameLength{16 * 1024 * 1024};
std::atomic<int> TALMOREX_SocketClient::ConnectTimeoutMs{10000};

namespace {

std::mutex g_currentMutex;
std::shared_ptr<TALMOREX_SocketClient> g_current;

std::string SocketErrorText(const error_code& ec) {
    return ec.message() + " SocketErrorCode: " + std::to_string(ec.value());
}

}  // namespace

// Runs on the package's socket thread, except where noted. `closed` is set by Close from any
// thread; every completion tests it first, so a replaced or closed attempt never acts.
struct TALMOREX_SocketClient::Connection : std::enable_shared_from_this<Connection> {
    Connection(std::weak_ptr<TALMOREX_SocketClient> client, std::int32_t maxFrameLength)
        : socket(httpws::IoRuntime::Context()),
          timer(httpws::IoRuntime::Context()),
          cutter(maxFrameLength),
          owner(std::move(client)) {}

    void Start(tcp::endpoint endpoint, std::chrono::milliseconds timeout) {
        auto self = shared_from_this();
        timer.expires_after(timeout);
        timer.async_wait([self](const error_code& ec) {
            if (ec || self->closed || self->connected) return;
            if (auto c = self->owner.lock(); c && c->ConnectionStatus < 0)
                c->Disconnect(self, Protocal::Exception, "TimeoutException: Socket Connect Timeout.");
        });
        socket.async_connect(endpoint, [self](const error_code& ec) { self->OnConnect(ec); });
    }

    void OnConnect(const error_code& ec) {
        if (closed) return;
        auto client = owner.lock();
        if (!client) return;
        if (ec) {
            client->ConnectionStatus = 0;
            client->Disconnect(shared_from_this(), Protocal::Exception, SocketErrorText(ec));
            return;
        }
        timer.cancel();
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        connected = true;
        client->ConnectionStatus = 1;
        client->PostEvent(Protocal::Connect);
        Read();
    }

    void Read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buffer),
                               [self](const error_code& ec, std::size_t n) { self->OnRead(ec, n); });
    }

    void OnRead(const error_code& ec, std::size_t n) {
        if (closed) return;
        auto client = owner.lock();
        if (!client) return;
        if (ec == asio::error::eof || (!ec && n == 0)) {
            client->Disconnect(shared_from_this(), Protocal::Disconnect, "SocketErrorCode: bytesRead < 1");
            return;
        }
        if (ec) {
            client->Disconnect(shared_from_this(), Protocal::Exception, SocketErrorText(ec));
            return;
        }
        try {
            cutter.Feed(buffer.data(), n,
                        [&](std::int32_t command, Bytes body) { client->PostMessage(command, std::move(body)); });
        } catch (const std::exception& e) {
            client->Disconnect(shared_from_this(), Protocal::Exception, e.what());
            return;
        }
        Read();
    }

    // Any thread: queued behind earlier packets, one write on the socket at a time.
    void Write(Bytes packet) {
        auto self = shared_from_this();
        asio::post(socket.get_executor(), [self, packet = std::move(packet)]() mutable {
            if (self->closed) return;
            self->writes.push_back(std::move(packet));
            if (self->writes.size() == 1) self->WriteNext();
        });
    }

    void WriteNext() {
        auto self = shared_from_this();
        asio::async_write(socket, asio::buffer(writes.front()), [self](const error_code& ec, std::size_t) {
            if (self->closed) return;
            if (ec) {
                if (auto c = self->owner.lock()) c->Disconnect(self, Protocal::Exception, SocketErrorText(ec));
                return;
            }
            self->writes.pop_front();
            if (!self->writes.empty()) self->WriteNext();
        });
    }

    // Any thread.
    void Shut() {
        closed = true;
        auto self = shared_from_this();
        asio::post(socket.get_executor(), [self] {
            error_code ignored;
            self->timer.cancel();
            if (self->socket.is_open()) {
                self->socket.shutdown(tcp::socket::shutdown_both, ignored);
                self->socket.close(ignored);
            }
            self->writes.clear();
        });
    }

    tcp::socket socket;
    asio::steady_timer timer;
    std::array<std::uint8_t, MAX_READ> buffer{};
    IO::legacy::FrameCutter cutter;
    std::deque<Bytes> writes;
    std::atomic<bool> closed{false};
    std::atomic<bool> connected{false};
    std::weak_ptr<TALMOREX_SocketClient> owner;
};

TALMOREX_SocketClient::TALMOREX_SocketClient() = default;

TALMOREX_SocketClient::~TALMOREX_SocketClient() { Close(); }

std::shared_ptr<TALMOREX_SocketClient> TALMOREX_SocketClient::New() {
    auto client = std::make_shared<TALMOREX_SocketClient>();
    SetSocketClient(client);
    return client;
}

std::shared_ptr<TALMOREX_SocketClient> TALMOREX_SocketClient::GetSocketClient() {
    std::lock_guard lock(g_currentMutex);
    return g_current;
}

void TALMOREX_SocketClient::SetSocketClient(std::shared_ptr<TALMOREX_SocketClient> socketClient) {
    std::lock_guard lock(g_currentMutex);
    g_current = std::move(socketClient);
}

void TALMOREX_SocketClient::ResetForTests() { SetSocketClient(nullptr); }

void TALMOREX_SocketClient::Connect(const std::string& addr, int port) {
    iSocketAddress = addr;
    iSocketPort = port;
    ReConnect();
}

void TALMOREX_SocketClient::ReConnect() {
    Close();
    std::optional<HallFramework::IpAddress> address;
    if (!HallFramework::Util::ParseIpFromHost(iSocketAddress, address) || !address) {
        PostEvent(Protocal::Exception);
        HallFramework::Util::Log("SocketErrorCode: Parse ip from " + iSocketAddress + " failed");
        return;
    }
    try {
        if (iSocketPort < 0 || iSocketPort > 65535)
            throw std::out_of_range("port " + std::to_string(iSocketPort) + " is out of range");
        tcp::endpoint endpoint(asio::ip::make_address(address->text), static_cast<std::uint16_t>(iSocketPort));
        auto connection = std::make_shared<Connection>(weak_from_this(), MaxFrameLength.load());
        {
            std::lock_guard lock(mutex_);
            connection_ = connection;
        }
        ConnectionStatus = -1;
        auto timeout = std::chrono::milliseconds(ConnectTimeoutMs.load());
        asio::post(httpws::IoRuntime::Context(), [connection, endpoint, timeout] {
            if (!connection->closed) connection->Start(endpoint, timeout);
        });
    } catch (const std::exception& e) {
        Close();
        PostEvent(Protocal::Exception);
        HallFramework::Util::Log(e.what());
    }
}

void TALMOREX_SocketClient::Close() {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        connection.swap(connection_);
    }
    if (connection) connection->Shut();
}

void TALMOREX_SocketClient::Send(std::uint16_t nCommand, const Bytes& msg, std::uint8_t nTargetType,
                                 std::int32_t nServerID) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = connection_;
    }
    if (!connection || !connection->connected || connection->closed) return;
    connection->Write(IO::legacy::EncodeFrame(nCommand, msg, nTargetType, nServerID));
}

void TALMOREX_SocketClient::SendVoice(std::uint16_t nCommand, const Bytes& msg, std::uint8_t nTargetType,
                                      std::int32_t nServerID) {
    Send(nCommand, msg, nTargetType, nServerID);
}

void TALMOREX_SocketClient::Disconnect(const std::shared_ptr<Connection>& from, int code, const std::string& logText) {
    {
        std::lock_guard lock(mutex_);
        if (connection_ != from) return;  // a replaced attempt, or this one already ended
    }
    Close();
    PostEvent(code);
    HallFramework::Util::Log(logText);
}

void TALMOREX_SocketClient::PostEvent(int code) {
    HallFramework::TALMOREX_MessageCenter::Post(HallFramework::TALMOREX_MessageNames::Socket,
                                                {std::any(shared_from_this()), std::any(code), std::any()});
}

void TALMOREX_SocketClient::PostMessage(int command, Bytes body) {
    HallFramework::TALMOREX_MessageCenter::Post(
        HallFramework::TALMOREX_MessageNames::Socket,
        {std::any(shared_from_this()), std::any(command), std::any(std::move(body))});
}

}  // namespace hall
