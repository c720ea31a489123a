// Request/response round trips through the full TCP client (loop thread, socket threads, session,
// endpoint core) against the loopback peer, beside a plain blocking Asio echo of the same wire bytes;
// and the codec's encode + decode beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <new>
#include <thread>

#include "net/session/client.h"
#include "net/session/frame_reader.h"
#include "net/session/log.h"
#include "net/session/loop.h"
#include "net/session/protocol.h"

namespace {
std::atomic<long> g_allocations{0};
// The peers' threads allocate as they please: only the bench and loop threads are counted.
thread_local bool t_uncounted = false;
}  // namespace

// Counting replacement of the global allocator (free() pairs with the malloc() below).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (!t_uncounted) g_allocations.fetch_add(1, std::memory_order_relaxed);

    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

class OpenWaiter : public quarn::DefaultDispatcher {
public:
    void OnOpen(const std::shared_ptr<quarn::Session>&) override { opened.set_value(); }
    void OnClose(const std::shared_ptr<quarn::Session>&, quarn::SessionCloseReason) override {}
    std::promise<void> opened;
};

// The thread that runs the process's loop; it runs until the program ends, or until a fresh one
// takes its place.
std::thread& LoopThread() {
    static std::thread* thread = new std::thread;  // never joined at exit: the loop never ends there
    return *thread;
}

void EnsureLoop() {
    if (LoopThread().joinable()) return;
    quarn::Logger::SetIns(std::make_shared<quarn::NullLogger>());
    LoopThread() = std::thread([] { quarn::Loop::Ins().Run(); });
}

// A new loop thread in place of the running one, so that the loop too is placed afresh, as each
// baseline's threads are. The old loop first runs what its clients posted as they stopped.
void RestartLoop() {
    if (LoopThread().joinable()) {
        quarn::Loop::Ins().Stop();
        LoopThread().join();
    }
    EnsureLoop();
}

// Writes the pieces in gathered writes until all are out (a blocking socket may take part of them).
void WriteGathered(int fd, const std::vector<quarn::ByteView>& pieces, std::vector<iovec>& vector) {
    vector.clear();
    for (quarn::ByteView piece : pieces) vector.push_back(iovec{const_cast<std::uint8_t*>(piece.data()), piece.size()});
    std::size_t first = 0;
    while (first < vector.size()) {
        msghdr message{};
        message.msg_iov = vector.data() + first;
        message.msg_iovlen = vector.size() - first;
        ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (auto left = static_cast<std::size_t>(n); left > 0;) {
            std::size_t take = std::min(left, vector[first].iov_len);
            vector[first].iov_base = static_cast<std::uint8_t*>(vector[first].iov_base) + take;
            vector[first].iov_len -= take;
            left -= take;
            if (vector[first].iov_len == 0) ++first;
        }
        while (first < vector.size() && vector[first].iov_len == 0) ++first;
    }
}

// A protocol server as plain as the baseline's echo: it reads whatever has arrived in large chunks,
// finds whole requests in it and answers each with a response carrying its data back, written in
// one gathered write straight from the bytes it read (it copies nothing, as the echo does not).
class EchoServer {
public:
    EchoServer() : acceptor_(context_, {asio::ip::make_address("127.0.0.1"), 0}) {
        thread_ = std::thread([this] {
            t_uncounted = true;
            tcp::socket socket(context_);
            acceptor_.accept(socket);
            socket.set_option(tcp::no_delay(true));
            boost::system::error_code error;
            // Bytes arrive at the end of what is held; a request cut by a read waits there, in place,
            // for the rest (only the unanswered tail moves to the front, and it is rarely there).
            std::vector<std::uint8_t> chunk(256 * 1024);
            std::size_t held = 0;
            std::vector<quarn::ByteView> parts;
            quarn::FrameHeaders headers;
            std::vector<quarn::ByteView> pieces;
            std::vector<iovec> vector;
            while (true) {
                std::size_t n = socket.read_some(asio::buffer(chunk.data() + held, chunk.size() - held), error);
                if (error) break;
                const std::uint8_t* data = chunk.data();
                std::size_t size = held + n;
                std::size_t at = 0;
                while (true) {
                    // The response's fixed fields, then the request's slices less its own.
                    std::uint8_t head[5] = {static_cast<std::uint8_t>(quarn::Pattern::Response), 0, 0, 0, 0};
                    parts.assign(1, quarn::ByteView(head));
                    std::size_t scan = at;
                    bool whole = false;
                    while (!whole && size - scan >= 2) {
                        std::size_t length = data[scan] | (data[scan + 1] << 8);
                        if (size - scan < 2 + length) break;
                        if (length == 0) {
                            std::fprintf(stderr, "the peer got a frame without a remaining byte\n");
                            std::abort();
                        }
                        whole = data[scan + 2] == 1;
                        parts.push_back(quarn::ByteView(data + scan + 3, length - 1));
                        scan += 2 + length;
                    }
                    if (!whole) break;
                    if (parts[1].size() < 3) {
                        std::fprintf(stderr, "the peer expects a request's fixed fields in its first slice\n");
                        std::abort();
                    }
                    head[1] = parts[1][1];
                    head[2] = parts[1][2];
                    parts[1] = parts[1].subspan(3);
                    quarn::GatherFrames(parts, headers, pieces);
                    WriteGathered(socket.native_handle(), pieces, vector);
                    at = scan;
                }
                held = size - at;
                if (at != 0 && held != 0) std::memmove(chunk.data(), chunk.data() + at, held);
                if (held == chunk.size()) {
                    std::fprintf(stderr, "the peer got a request larger than its buffer\n");
                    std::abort();
                }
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

// The peer answers with the request's data; anything else means the trips measure nothing.
void CheckEcho(const quarn::Result& result, const quarn::Bytes& sent) {
    benchmark::DoNotOptimize(result.Data.data());
    if (result.Err != 0 || result.Data.size() != sent.size() || result.Data.back() != sent.back()) {
        std::fprintf(stderr, "the peer's answer is not the request's data\n");
        std::abort();
    }
}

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
                CheckEcho(result, data);
                {
                    std::lock_guard lock(mutex);
                    done = true;
                }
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
        while (asio::read(socket, asio::buffer(buffer), error) == wire && !error)
            asio::write(socket, asio::buffer(buffer), error);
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
            buffer.MoveByWrite(static_cast<std::uint32_t>(n));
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

// ---- ours beside both baselines, in one run, as ratios ----

// Echoes messages of a fixed wire size back, reading each whole.
class RawEchoServer {
public:
    explicit RawEchoServer(std::size_t wire) : acceptor_(context_, {asio::ip::make_address("127.0.0.1"), 0}) {
        thread_ = std::thread([this, wire] {
            t_uncounted = true;
            tcp::socket socket(context_);
            acceptor_.accept(socket);
            socket.set_option(tcp::no_delay(true));
            std::vector<std::uint8_t> buffer(wire);
            boost::system::error_code error;
            while (asio::read(socket, asio::buffer(buffer), error) == wire && !error)
                asio::write(socket, asio::buffer(buffer), error);
        });
    }
    ~RawEchoServer() { thread_.join(); }
    tcp::endpoint Endpoint() const { return acceptor_.local_endpoint(); }

private:
    asio::io_context context_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

// Ours: a request through the client's session, posted to the loop, its answer awaited.
class SessionTrip {
public:
    explicit SessionTrip(std::size_t size) : data_(size, 0x5A) {
        EnsureLoop();
        auto dispatcher = std::make_shared<OpenWaiter>();
        quarn::Client::Config config;
        config.Host = "127.0.0.1";
        config.Port = server_.Port();
        config.AutoReconnectEnabled = false;
        config.Dispatcher = dispatcher;
        client_ = quarn::Client::Create(config);
        client_->Start();
        dispatcher->opened.get_future().wait();
        session_ = client_->CurrentSession();
    }
    ~SessionTrip() { client_->Stop(); }
    void Once() {
        done_ = false;
        quarn::Loop::Ins().Perform([this] {
            session_->Request(data_, [this](const quarn::Result& result) {
                CheckEcho(result, data_);
                {
                    std::lock_guard lock(mutex_);
                    done_ = true;
                }
                // Told after the unlock, so that the waiter does not wake into a held mutex.
                answered_.notify_one();
            });
        });
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return done_; });
    }

private:
    EchoServer server_;
    quarn::Bytes data_;
    std::shared_ptr<quarn::Client> client_;
    std::shared_ptr<quarn::Session> session_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool done_ = false;
};

// Baseline: the same wire bytes written and read back with blocking calls on the bench thread.
class BlockingTrip {
public:
    explicit BlockingTrip(std::size_t size)
        : out_(quarn::EncodeFrames(quarn::MakeRequest(1, quarn::Bytes(size, 0x5A)))),
          in_(out_.size()),
          server_(out_.size()),
          socket_(context_) {
        socket_.connect(server_.Endpoint());
        socket_.set_option(tcp::no_delay(true));
    }
    ~BlockingTrip() { socket_.close(); }
    void Once() {
        asio::write(socket_, asio::buffer(out_));
        asio::read(socket_, asio::buffer(in_));
        benchmark::DoNotOptimize(in_.data());
    }

private:
    std::vector<std::uint8_t> out_, in_;
    RawEchoServer server_;
    asio::io_context context_;
    tcp::socket socket_;
};

// Baseline: the structure the session API imposes, at its plainest: the bench thread posts the
// write to one I/O thread, which writes and reads the answer, and waits to be told.
class PostAndWaitTrip {
public:
    explicit PostAndWaitTrip(std::size_t size)
        : out_(quarn::EncodeFrames(quarn::MakeRequest(1, quarn::Bytes(size, 0x5A)))),
          in_(out_.size()),
          server_(out_.size()),
          socket_(context_),
          work_(asio::make_work_guard(context_)) {
        socket_.connect(server_.Endpoint());
        socket_.set_option(tcp::no_delay(true));
        thread_ = std::thread([this] { context_.run(); });
    }
    ~PostAndWaitTrip() {
        asio::post(context_, [this] { socket_.close(); });
        work_.reset();
        thread_.join();
    }
    void Once() {
        done_ = false;
        asio::post(context_, [this] {
            asio::async_write(socket_, asio::buffer(out_), [this](boost::system::error_code, std::size_t) {
                asio::async_read(socket_, asio::buffer(in_), [this](boost::system::error_code, std::size_t) {
                    {
                        std::lock_guard lock(mutex_);
                        done_ = true;
                    }
                    answered_.notify_one();
                });
            });
        });
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return done_; });
        benchmark::DoNotOptimize(in_.data());
    }

private:
    std::vector<std::uint8_t> out_, in_;
    RawEchoServer server_;
    asio::io_context context_;
    tcp::socket socket_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool done_ = false;
};

// Context switches of the whole process (every thread, the peers' too) so far.
long Switches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

struct Sample {
    double micros;
    double switches;
    double allocations;  // on the bench and loop threads
};

template <class Trip>
Sample PerTrip(Trip& trip, int n) {
    long switches = Switches();
    long allocations = g_allocations.load();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) trip.Once();
    double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return {micros / n, static_cast<double>(Switches() - switches) / n,
            static_cast<double>(g_allocations.load() - allocations) / n};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Short rounds of each kind in turn, the order turning each round, so that the three see the same
// machine; each ratio is the median of the per-round ratios (a round of ours over the rounds of the
// baselines beside it), which follows a shared machine's drift better than a ratio of medians. The
// trips, the loop thread among them, are made afresh a few times: where the scheduler puts their
// threads moves a trip's time more than anything in it, so one set of threads would measure one
// placement.
void BM_RoundTripRatios(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const int perRound = size > 4096 ? 40 : 150;
    const int placements = 5, rounds = 9;
    for (auto _ : state) {
        std::vector<double> o, e, p, os, es, ps, oa, toEcho, toPostWait;
        for (int placement = 0; placement < placements; ++placement) {
            RestartLoop();
            SessionTrip ours(size);
            BlockingTrip echo(size);
            PostAndWaitTrip postWait(size);
            PerTrip(ours, perRound), PerTrip(echo, perRound), PerTrip(postWait, perRound);  // warm up
            for (int round = 0; round < rounds; ++round) {
                Sample a, b, c;
                switch (round % 3) {
                    case 0: a = PerTrip(ours, perRound), b = PerTrip(echo, perRound), c = PerTrip(postWait, perRound); break;
                    case 1: b = PerTrip(echo, perRound), c = PerTrip(postWait, perRound), a = PerTrip(ours, perRound); break;
                    default: c = PerTrip(postWait, perRound), a = PerTrip(ours, perRound), b = PerTrip(echo, perRound); break;
                }
                o.push_back(a.micros), e.push_back(b.micros), p.push_back(c.micros);
                os.push_back(a.switches), es.push_back(b.switches), ps.push_back(c.switches);
                oa.push_back(a.allocations);
                toEcho.push_back(a.micros / b.micros);
                toPostWait.push_back(a.micros / c.micros);
            }
        }
        state.counters["ours_us"] = Median(o);
        state.counters["echo_us"] = Median(e);
        state.counters["post_wait_us"] = Median(p);
        // Context switches per round trip, all threads: the hand-offs a trip costs.
        state.counters["ours_switches"] = Median(os);
        state.counters["echo_switches"] = Median(es);
        state.counters["post_wait_switches"] = Median(ps);
        // Heap allocations per round trip of ours, steady state (the session's buffers have grown).
        state.counters["ours_allocations"] = Median(oa);
        const std::string tag = size > 4096 ? "64k" : "64";
        state.counters["tcp_echo_" + tag + "_ratio"] = Median(toEcho);
        state.counters["tcp_post_wait_" + tag + "_ratio"] = Median(toPostWait);
    }
}
BENCHMARK(BM_RoundTripRatios)->Arg(64)->Arg(64 * 1024)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
