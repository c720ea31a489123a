// Request/response round trips through the full TCP client (loop thread, socket threads, session,
// endpoint core) against the loopback peer, beside a plain blocking Asio echo of the same wire bytes;
// and the codec's encode + decode beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "net/session/client.h"
#include "net/session/frame_reader.h"
#include "net/session/log.h"
#include "net/session/loop.h"
#include "net/session/protocol.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

class OpenWaiter : public quarn::DefaultDispatcher {
public:
    void OnOpen(const std::shared_ptr<quarn::Session>&) override { opened.set_value(); }
    void OnClose(const std::shared_ptr<quarn::Session>&, quarn::SessionCloseReason) override {}
    std::promise<void> opened;
};

// The loop thread runs for the whole program.
void EnsureLoop() {
    static std::thread loop = [] {
        quarn::Logger::SetIns(std::make_shared<quarn::NullLogger>());
        std::thread t([] { quarn::Loop::Ins().Run(); });
        t.detach();
        return std::thread();
    }();
    (void)loop;
}

// A server as plain as the baseline's: blocking reads of whole frames, each request answered with
// a response carrying its data back.
class EchoServer {
public:
    EchoServer() : acceptor_(context_, {asio::ip::make_address("127.0.0.1"), 0}) {
        thread_ = std::thread([this] {
            tcp::socket socket(context_);
            acceptor_.accept(socket);
            socket.set_option(tcp::no_delay(true));
            boost::system::error_code error;
            std::uint8_t header[3];
            quarn::Bytes message, slice, reply;
            while (asio::read(socket, asio::buffer(header), error) == 3 && !error) {
                std::size_t length = header[0] | (header[1] << 8);
                slice.resize(length - 1);
                if (asio::read(socket, asio::buffer(slice), error) != slice.size() || error) break;
                message.insert(message.end(), slice.begin(), slice.end());
                if (header[2] != 1) continue;
                std::uint16_t serial = static_cast<std::uint16_t>(message[1] | (message[2] << 8));
                reply.clear();
                quarn::AppendFrames(quarn::MakeResponse(serial, 0, quarn::ByteView(message).subspan(3)), reply);
                asio::write(socket, asio::buffer(reply), error);
                message.clear();
            }
        });
    }
    ~EchoServer() { thread_.join(); }
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    asio::io_context context_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

void BM_ClientRoundTrip(benchmark::State& state) {
    EnsureLoop();
    const auto size = static_cast<std::size_t>(state.range(0));
    EchoServer server;
    auto dispatcher = std::make_shared<OpenWaiter>();
    quarn::Client::Config config;
    config.Host = "127.0.0.1";
    config.Port = server.Port();
    config.AutoReconnectEnabled = false;
    config.Dispatcher = dispatcher;
    auto client = quarn::Client::Create(config);
    client->Start();
    dispatcher->opened.get_future().wait();
    auto session = client->CurrentSession();

    quarn::Bytes data(size, 0x5A);
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    for (auto _ : state) {
        done = false;
        quarn::Loop::Ins().Perform([&] {
            session->Request(data, [&](const quarn::Result& result) {
                benchmark::DoNotOptimize(result.Data.data());
                std::lock_guard lock(mutex);
                done = true;
                answered.notify_one();
            });
        });
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done; });
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
    client->Stop();
}
BENCHMARK(BM_ClientRoundTrip)->Arg(64)->Arg(64 * 1024)->UseRealTime();

// Baseline: the same bytes on the wire, written and echoed back with blocking Asio calls.
void BM_BlockingAsioEcho(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::size_t wire = quarn::EncodedSize(size + 3);
    asio::io_context context;
    tcp::acceptor acceptor(context, {asio::ip::make_address("127.0.0.1"), 0});
    std::thread server([&] {
        tcp::socket socket(context);
        acceptor.accept(socket);
        socket.set_option(tcp::no_delay(true));
        std::vector<std::uint8_t> buffer(wire);
        boost::system::error_code error;
        while (asio::read(socket, asio::buffer(buffer), error) == wire && !error) asio::write(socket, asio::buffer(buffer), error);
    });
    tcp::socket socket(context);
    socket.connect(acceptor.local_endpoint());
    socket.set_option(tcp::no_delay(true));
    std::vector<std::uint8_t> out = quarn::EncodeFrames(quarn::MakeRequest(1, quarn::Bytes(size, 0x5A)));
    std::vector<std::uint8_t> in(wire);
    for (auto _ : state) {
        asio::write(socket, asio::buffer(out));
        asio::read(socket, asio::buffer(in));
        benchmark::DoNotOptimize(in.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
    socket.close();
    server.join();
}
BENCHMARK(BM_BlockingAsioEcho)->Arg(64)->Arg(64 * 1024)->UseRealTime();

// Encode one message and read it back through the receive buffer, cutter and reassembly.
void BM_CodecEncodeDecode(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    quarn::Bytes message = quarn::MakePush(quarn::Bytes(size - 1, 0x5A));
    // A session keeps its receive buffer, cutter and reassembly for its lifetime.
    quarn::CircularBuffer buffer(4096);
    quarn::Extractor extractor(4096);
    quarn::SliceAssembler slices(quarn::kMaxMessageSize);
    for (auto _ : state) {
        quarn::Bytes wire = quarn::EncodeFrames(message);
        for (std::size_t at = 0; at < wire.size();) {
            std::size_t n = std::min<std::size_t>(wire.size() - at, buffer.WritableSize());
            std::memcpy(buffer.WritePointer(), wire.data() + at, n);
            buffer.MoveByWrite(static_cast<std::uint16_t>(n));
            at += n;
            extractor.Process(buffer);
            if (buffer.Overload()) buffer.Arrange();
            while (!extractor.Packages.empty()) {
                if (slices.Add(extractor.Packages.front()) == quarn::SliceAssembler::Outcome::Message) {
                    quarn::Bytes got = slices.TakeMessage();
                    benchmark::DoNotOptimize(got.data());
                }
                extractor.Packages.pop_front();
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_CodecEncodeDecode)->Arg(64)->Arg(64 * 1024);

// Baseline: copying the same bytes into a fresh buffer.
void BM_Memcpy(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    quarn::Bytes message(size, 0x5A);
    for (auto _ : state) {
        quarn::Bytes copy(size);
        std::memcpy(copy.data(), message.data(), size);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(64 * 1024);

}  // namespace
