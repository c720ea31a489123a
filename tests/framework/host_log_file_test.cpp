#include "framework/host_log_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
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
    {
        std::ofstream(path) << "previous run\r\n";
    }
    ASSERT_TRUE(HostLogFile::Start(path));
    engine::Debug::Log("first");
    engine::Debug::LogError("second 中文");
    std::thread([] { engine::Debug::LogWarning("from a worker"); }).join();
    engine::Debug::DispatchPending();
    HostLogFile::Stop();
    engine::Debug::Log("after stop");

    std::string text = Get(path);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(^\d{1,4}\|\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d\d:\d\d [AP]M\r\n)")))
        << text;
    EXPECT_EQ(text.substr(static_cast<std::size_t>(m.length(0))), "first\r\nsecond 中文\r\nfrom a worker\r\n");
}

TEST(HostLogFile, UnwritableFolderKeepsNoHalfFile) {
    engine::Debug::ResetForTests();
    EXPECT_FALSE(HostLogFile::Start("/proc/no/such/outLog.txt"));
}

}  // namespace
