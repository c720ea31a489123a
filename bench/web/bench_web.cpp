// Downloads and requests against nginx on loopback beside the curl command line on the same
// files, and the byte buffer beside plain memcpy of the same record. Each line times ours and
// the baseline in the same iteration and prints `<name>_ratio` (ours / baseline, lower is better).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/main_thread.h"
#include "framework/byte_buffer.h"
#include "framework/thread_manager.h"
#include "net/http_transfer.h"
#include "nginx_server.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that curl runs
// with the benchmark's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The server is built on the first call and shared by the benchmarks that ask for it. The shift
// makes 200 MiB, 209,715,200 bytes. Callers fetch it before they start their clocks, so its
// start-up isn't timed.
web_test::NginxServer& Server() {
    static web_test::NginxServer server(200u << 20);
    return server;
}

// Runs a command and waits for it; the time includes starting the process.
void RunCurl(std::vector<std::string> args) {
    // argv points into the strings of args, which is taken by value: the pointers are writable, as
    // the spawn call wants, and stay valid until the function returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks curl up on the PATH and returns an error number directly, so anything but
    // 0 is a failure.
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) throw std::runtime_error("no curl");
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal and a non-zero exit code both throw, so a curl run that failed this way
    // never enters the totals.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("curl failed");
}

void BM_Download200MB(benchmark::State& state) {
    auto& server = Server();
    const std::string url = server.Url("/big.bin");
    const std::string ours = server.folder() + "/tmp/ours.bin", theirs = server.folder() + "/tmp/curl.bin";
    double oursTotal = 0, curlTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Completion is polled with sleeps of at least 200 microseconds, so our time can include
        // roughly one such sleep after the download has ended.
        auto d = HallFramework::TALMOREX_ThreadDownloadFile::Start(url, ours, nullptr, nullptr);
        while (!d->isComplete) std::this_thread::sleep_for(std::chrono::microseconds(200));
        oursTotal += Seconds(start);
        if (!d->error().empty()) state.SkipWithError(d->error().c_str());
        start = Clock::now();
        RunCurl({"curl", "-s", "-o", theirs, url});
        curlTotal += Seconds(start);
    }
    state.counters["ours_s"] = oursTotal / static_cast<double>(state.iterations());
    state.counters["curl_s"] = curlTotal / static_cast<double>(state.iterations());
    state.counters["download_ratio"] = oursTotal / curlTotal;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(server.bigFileBytes()));
}
// Wall-clock time is used because this thread mostly sleeps or waits for the curl process, which
// its own CPU time would hardly show.
BENCHMARK(BM_Download200MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Parallel100Requests(benchmark::State& state) {
    auto& server = Server();
    const std::string url = server.Url("/small.txt");
    // The limit of 100 lets curl run the whole set at once; its default is lower. Each URL gets
    // its own output option, so the list ends up with 7 + 3 * 100 = 307 entries. RunCurl takes a
    // copy, which keeps the list reusable across iterations.
    std::vector<std::string> args = {"curl", "-s", "-S", "--no-progress-meter", "--parallel", "--parallel-max", "100"};
    for (int i = 0; i < 100; ++i) {
        args.push_back("-o");
        args.push_back("/dev/null");
        args.push_back(url);
    }
    double oursTotal = 0, curlTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Creating and sending the transfers is timed. The vector lives until the end of the
        // iteration, so destroying them falls outside both measurements.
        std::vector<std::unique_ptr<hall::HttpTransfer>> all;
        for (int i = 0; i < 100; ++i) {
            all.push_back(std::make_unique<hall::HttpTransfer>(url));
            all.back()->Send();
        }
        for (;;) {
            // Drain is called on each pass before the transfers are asked, and the wait ends only
            // when a single pass finds all 100 done. The pause between passes counts towards our
            // time.
            engine::MainThread::Drain();
            bool done = true;
            for (auto& t : all) done = done && t->isDone();
            if (done) break;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        oursTotal += Seconds(start);
        // Errors are looked at after our clock has been read, so the check costs neither side.
        for (auto& t : all)
            if (t->error()) state.SkipWithError(t->error()->c_str());
        start = Clock::now();
        RunCurl(args);
        curlTotal += Seconds(start);
    }
    state.counters["ours_ms"] = 1000 * oursTotal / static_cast<double>(state.iterations());
    state.counters["curl_ms"] = 1000 * curlTotal / static_cast<double>(state.iterations());
    state.counters["parallel_ratio"] = oursTotal / curlTotal;
}
BENCHMARK(BM_Parallel100Requests)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// One mixed record: byte, short, int, long, float, double, a 16-byte string, a 32-byte block.
constexpr int kRecords = 1000;
const std::string kText = "sixteen bytes ok";
const HallFramework::Bytes kBlock(32, 0x5A);

void BM_ByteBufferMixedRecord(benchmark::State& state) {
    // 27 bytes of numbers, 2 + 16 for the string with its length and 4 + 32 for the block with its
    // length: 81 bytes a record, 81,000 for the 1,000 records. The baseline writes without a
    // bounds check, so this sum must change along with the fields it puts.
    const std::size_t recordSize = 1 + 2 + 4 + 8 + 4 + 8 + 2 + kText.size() + 4 + kBlock.size();
    std::vector<std::uint8_t> plain(recordSize * kRecords);
    double oursTotal = 0, baseTotal = 0;
    std::int64_t sink = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Built anew inside the clock in each iteration, while the baseline's plain buffer is
        // allocated once, before the loop.
        HallFramework::TALMOREX_ByteBuffer w;
        for (int i = 0; i < kRecords; ++i) {
            // The cast keeps the low 8 bits: i = 300 writes 44. The baseline makes the same cast.
            w.WriteByte(static_cast<std::uint8_t>(i));
            w.WriteShort(static_cast<std::uint16_t>(i));
            w.WriteInt(i);
            w.WriteLong(i * 3LL);
            w.WriteFloat(1.5f * static_cast<float>(i));
            w.WriteDouble(2.5 * i);
            w.WriteString(kText);
            w.WriteBytes(kBlock);
        }
        HallFramework::TALMOREX_ByteBuffer r(w.ToBytes());
        for (int i = 0; i < kRecords; ++i) {
            sink += r.ReadByte() + r.ReadShort() + r.ReadInt() + r.ReadLong();
            sink += static_cast<std::int64_t>(r.ReadFloat() + r.ReadDouble());
            sink += static_cast<std::int64_t>(r.ReadString().size() + r.ReadBytes().size());
        }
        oursTotal += Seconds(start);

        start = Clock::now();
        std::uint8_t* p = plain.data();
        // Copies byte by byte through memcpy because the fields are packed without padding: the
        // short starts at offset 1, where a direct store could be misaligned.
        auto put = [&p](const void* v, std::size_t n) {
            std::memcpy(p, v, n);
            p += n;
        };
        for (int i = 0; i < kRecords; ++i) {
            std::uint8_t b = static_cast<std::uint8_t>(i);
            std::uint16_t s = static_cast<std::uint16_t>(i), len = static_cast<std::uint16_t>(kText.size());
            std::int32_t n = i, blockLen = static_cast<std::int32_t>(kBlock.size());
            std::int64_t l = i * 3LL;
            float f = 1.5f * static_cast<float>(i);
            double d = 2.5 * i;
            // The comma operator runs these from left to right, which fixes the field order that
            // the get calls below rely on.
            put(&b, 1), put(&s, 2), put(&n, 4), put(&l, 8), put(&f, 4), put(&d, 8);
            put(&len, 2), put(kText.data(), kText.size()), put(&blockLen, 4), put(kBlock.data(), kBlock.size());
        }
        // Gives the baseline a fresh buffer to read from, beside the reader above that is built
        // from ToBytes.
        std::vector<std::uint8_t> copy(plain);
        const std::uint8_t* q = copy.data();
        auto get = [&q](void* v, std::size_t n) {
            std::memcpy(v, q, n);
            q += n;
        };
        for (int i = 0; i < kRecords; ++i) {
            std::uint8_t b;
            std::uint16_t s, len;
            std::int32_t n, blockLen;
            std::int64_t l;
            float f;
            double d;
            get(&b, 1), get(&s, 2), get(&n, 4), get(&l, 8), get(&f, 4), get(&d, 8), get(&len, 2);
            // Builds a string of its own from the 16 bytes at q, so the baseline also pays for
            // making the value and not just for moving the pointer.
            std::string text(reinterpret_cast<const char*>(q), len);
            q += len;
            get(&blockLen, 4);
            HallFramework::Bytes block(q, q + blockLen);
            q += blockLen;
            sink += b + s + n + l + static_cast<std::int64_t>(f + d) +
                    static_cast<std::int64_t>(text.size() + block.size());
        }
        baseTotal += Seconds(start);
    }
    // Uses the sum of the values read, so the compiler can't discard the reads as dead code.
    benchmark::DoNotOptimize(sink);
    state.counters["ours_us"] = 1e6 * oursTotal / static_cast<double>(state.iterations());
    state.counters["memcpy_us"] = 1e6 * baseTotal / static_cast<double>(state.iterations());
    state.counters["bytebuffer_ratio"] = oursTotal / baseTotal;
}
// 2,000 iterations of 1,000 records put two million records through each side.
BENCHMARK(BM_ByteBufferMixedRecord)->Iterations(2000);

}  // namespace
