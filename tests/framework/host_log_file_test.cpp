#include "framework/host_log_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "framework/host_options.h"
#include "temp_dir.h"

using HallFramework::HostLogFile;

namespace {

std::string Get(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HostLogFile, StartLineThenEveryMessageWithCrLf) {
    engine::Debug::ResetForTests();
    engine::MainThread::Adopt();
    TempDir tmp;
    const std::string path = tmp.str("outLog.txt");
    { std::ofstream(path) << "previous run\r\n"; }
    ASSERT_TRUE(HostLogFile::Start(path));
    engine::Debug::Log("first");
    engine::Debug::LogError("second 中文");
    std::thread([] { engine::Debug::LogWarning("from a worker"); }).join();
    engine::Debug::DispatchPending();
    HostLogFile::Stop();
    engine::Debug::Log("after stop");

    std::string text = Get(path);
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(text, m, std::regex(R"(^\d{1,4}\|\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d\d:\d\d [AP]M\r\n)")))
        << text;
    EXPECT_EQ(text.substr(static_cast<std::size_t>(m.length(0))), "first\r\nsecond 中文\r\nfrom a worker\r\n");
}

TEST(HostLogFile, AFailedStartKeepsThePreviousFileWhole) {
    engine::Debug::ResetForTests();
    EXPECT_FALSE(HostLogFile::Start("/proc/no/such/outLog.txt"));

    TempDir tmp;
    const std::string path = tmp.str("outLog.txt");
    std::ofstream(path, std::ios::binary) << "previous run\r\n";
    // Every write past the first byte fails in this process (EFBIG).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool started = HostLogFile::Start(path);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(started);
    EXPECT_EQ(Get(path), "previous run\r\n");
    engine::Debug::Log("not written anywhere");
    EXPECT_EQ(Get(path), "previous run\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

}  // namespace

namespace {

TEST(HostLogFile, KeepsThePreviousRunAndStopsAtItsCap) {
    engine::Debug::ResetForTests();
    engine::MainThread::Adopt();
    TempDir tmp;
    const std::string path = tmp.str("outLog.txt");
    std::ofstream(path, std::ios::binary) << "the run that crashed\r\nits last line\r\n";
    HallFramework::HostOptions::logFileMaxBytes = 4096;
    ASSERT_TRUE(HostLogFile::Start(path));
    EXPECT_EQ(Get(tmp.str("outLog.1.txt")), "the run that crashed\r\nits last line\r\n");
    const std::string line(100, 'x');
    for (int i = 0; i < 1000; ++i) engine::Debug::Log(line);
    HostLogFile::Stop();
    HallFramework::HostOptions::ResetForTests();

    const std::string text = Get(path);
    EXPECT_LE(text.size(), 4096u + 200u) << "a flood stays under the cap";
    EXPECT_NE(text.find(line + "\r\n"), std::string::npos);
    const std::string capLine =
        "outLog.txt reached its cap of 4096 bytes: later lines are dropped until the next start\r\n";
    ASSERT_GE(text.size(), capLine.size());
    EXPECT_EQ(text.substr(text.size() - capLine.size()), capLine) << "one line says so, at the end";

    // The next start keeps this run in turn.
    ASSERT_TRUE(HostLogFile::Start(path));
    HostLogFile::Stop();
    EXPECT_EQ(Get(tmp.str("outLog.1.txt")), text);
    engine::Debug::ResetForTests();
}

}  // namespace
