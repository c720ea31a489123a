// Background and resumable downloads against nginx on loopback.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/main_thread.h"
#include "framework/download_file.h"
#include "framework/thread_manager.h"
#include "host_fixture.h"
#include "nginx_server.h"

// POSIX leaves this declaration to the program. FullDiskFailsClearly copies the list so that the
// child it spawns keeps the parent's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using hall::DownloadFile;
using hall::DownloadHandlerEx;
using HallFramework::TALMOREX_MessageFunc;
using HallFramework::TALMOREX_ThreadDownloadFile;
using HallFramework::TALMOREX_ThreadManager;
using web_test::NginxServer;

std::string Md5(const std::string& path) { return NginxServer::Md5File(path); }

// The parent folders are made first because ofstream does not create them. The stream is a
// temporary, so the text is flushed and the file closed before the function returns.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The nginx server is shared by the whole suite because starting one per test would be slow; the
// host, services and message center are set up again for each test.
class DownloadTest : public HostFixture {
protected:
    static void SetUpTestSuite() { server = new NginxServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        HostFixture::SetUp();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
        // The hook is filled in before InstallServices runs. Completion and progress messages
        // reach a Recorder while frames run, so a test that steps no frames sees none.
        services.loader.dealMessage = [] { HallFramework::TALMOREX_MessageCenter::DealMessage(); };
        InstallServices();
        MakeMain();
    }
    // Downloads are reset first and the main-thread queue drained while the host still exists, so
    // leftover work does not run against a host that is gone.
    void TearDown() override {
        DownloadFile::ResetForTests();
        engine::MainThread::Drain();
        HostFixture::TearDown();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
    }
    // Frames until `done` holds (bounded).
    template <class Pred>
    bool FramesUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the deadline, so one that already holds returns true
        // without a frame. The 0.02 is simulated time; the 1 ms sleep gives worker threads and
        // nginx real time to progress.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1, 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Keeps the first argument of each message. The vector is captured by reference, so it must
    // outlive the returned function; a message without arguments makes at(0) throw.
    std::shared_ptr<TALMOREX_MessageFunc> Recorder(std::vector<std::any>& into) {
        return std::make_shared<TALMOREX_MessageFunc>(HallFramework::TALMOREX_CSFunction(
            [&into](const std::vector<std::any>& args) { into.push_back(args.at(0)); }));
    }

    static NginxServer* server;
};
NginxServer* DownloadTest::server = nullptr;

TEST_F(DownloadTest, BackgroundDownloadReplacesTheFileWhenWhole) {
    std::string path = tmp.str("dl/big.bin");
    WriteText(path, "old contents");
    std::vector<std::any> progress, completed;
    auto d = TALMOREX_ThreadDownloadFile::Start(server->Url("/big.bin"), path, Recorder(completed), Recorder(progress));
    // -1 stands for a length not known yet; after the download it equals the size of the served
    // file.
    EXPECT_EQ(d->fileSize, -1);
    ASSERT_TRUE(FramesUntil([&] { return !completed.empty(); }));
    EXPECT_TRUE(d->isComplete);
    EXPECT_EQ(d->error(), "");
    // any_cast needs the exact stored type and throws otherwise, so this also pins that the
    // message carries the shared_ptr returned by Start.
    EXPECT_EQ(std::any_cast<std::shared_ptr<TALMOREX_ThreadDownloadFile>>(completed[0]), d);
    EXPECT_EQ(Md5(path), Md5(server->WwwFile("big.bin")));
    EXPECT_FALSE(fs::exists(path + ".data"));
    EXPECT_EQ(d->fileSize, static_cast<std::int64_t>(server->bigFileBytes()));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(std::any_cast<int>(progress.back()), 100);
    // Compares neighbours from index 1, so a single entry passes. 41 followed by 41, or by 40,
    // would fail.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_LT(std::any_cast<int>(progress[i - 1]), std::any_cast<int>(progress[i]));  // only changes are posted
}

TEST_F(DownloadTest, BackgroundDownloadFailuresLeaveTheFinalNameAlone) {
    // error is a fragment looked for in the message. immediate marks failures found inside Start
    // itself, where isComplete is already true on return.
    struct Case {
        std::string url, path, error;
        bool immediate;
    };
    WriteText(tmp.str("plain.txt"), "a regular file");
    const Case cases[] = {
        {"not a url", tmp.str("bad/x.bin"), "Invalid URI: not a url", true},
        {server->Url("/small.txt"), tmp.str("plain.txt/sub/x.bin"), "plain.txt", true},  // a folder under a file
        {server->Url("/missing"), tmp.str("missing/x.bin"), "The remote server returned an error: (404).", false},
        {server->Url("/loop"), tmp.str("loop/x.bin"), "Maximum", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " -> " + c.path);
        std::vector<std::any> completed;
        auto d = TALMOREX_ThreadDownloadFile::Start(c.url, c.path, Recorder(completed), nullptr);
        EXPECT_EQ(bool(d->isComplete), c.immediate);
        ASSERT_TRUE(FramesUntil([&] { return bool(d->isComplete); }));
        // isComplete can turn true before its message is delivered. The extra frames let that
        // message arrive, and would also reveal one wrongly posted for an immediate failure.
        Frames(2);
        EXPECT_NE(d->error().find(c.error), std::string::npos) << d->error();
        // A failure met while downloading still posts one completion, but an immediate one posts
        // none. A caller that waits for the message must therefore check isComplete after Start.
        EXPECT_EQ(completed.size(), c.immediate ? 0u : 1u);
        EXPECT_FALSE(fs::exists(c.path));
    }
}

// The child half of the full-disk case: runs only when the parent starts it with a file size
// limit, and exits non-zero when anything is wrong.
TEST(DownloadChild, FullDisk) {
    // A plain TEST in its own suite keeps the child from running DownloadTest's suite setup, which
    // would start a second nginx.
    const char* url = std::getenv("HALL_FSIZE_URL");
    const char* path = std::getenv("HALL_FSIZE_PATH");
    if (!url || !path) GTEST_SKIP() << "run by FullDiskFailsClearly";
    auto d = TALMOREX_ThreadDownloadFile::Start(url, path, nullptr, nullptr);
    // Polls the flag without stepping frames, which works because no callbacks were passed. 10000
    // rounds of 2 ms bound the wait at roughly 20 seconds.
    for (int i = 0; i < 10000 && !d->isComplete; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(d->isComplete);
    EXPECT_NE(d->error().find("File too large"), std::string::npos) << d->error();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DownloadTest, FullDiskFailsClearly) {
    std::string path = tmp.str("full/big.bin");
    std::string url = server->Url("/big.bin");
    std::vector<std::string> env = {"HALL_FSIZE_URL=" + url, "HALL_FSIZE_PATH=" + path};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    // The pointers refer to the strings' own storage, so they are gathered after env has stopped
    // growing; a later push_back could move the strings and leave them dangling.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // On Linux this link names the running test binary, so the child is the same program narrowed
    // to one test.
    std::string exe = fs::read_symlink("/proc/self/exe").string(), filter = "--gtest_filter=DownloadChild.FullDisk";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    // The limit and the ignored signal pass to the child through exec: writes past 1 MB fail.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays as it was, so the parent can raise its
    // own limit back without privileges.
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    // SIGXFSZ kills the process by default. While it is ignored, the oversized write fails with
    // EFBIG instead, whose text is the "File too large" that the child looks for.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data());
    // Limit and handler are restored before the ASSERT below, which may leave the function early
    // and would otherwise keep later tests under the 1 MB limit.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(rc, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(path));
    // 1 << 20 is 1048576 bytes, exactly the limit. This also proves that the child really
    // downloaded, since a skipped test exits with 0 as well.
    EXPECT_EQ(fs::file_size(path + ".data"), 1u << 20);  // the partial bytes stay under the temporary name
}

TEST_F(DownloadTest, InterruptedDownloadResumesFromWhereItStopped) {
    std::string save = tmp.str("res/big.bin");
    auto first = DownloadFile::StartDownload(server->Url("/slow/big.bin"), save);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRequestHeader("Range").value_or(""), "bytes=0-");
    EXPECT_EQ(DownloadFile::StartDownload(server->Url("/slow/big.bin"), save), nullptr);  // already running
    auto handler = std::dynamic_pointer_cast<DownloadHandlerEx>(first->downloadHandler);
    ASSERT_TRUE(FramesUntil([&] { return handler->DownedLength() > 300 * 1024; }));
    // Stopping goes by URL. The frames after it let the stop take effect before the file size is
    // read, because the next Range header is built from that size.
    DownloadFile::StopDownload(server->Url("/slow/big.bin"));
    Frames(3);
    std::int64_t stopped = static_cast<std::int64_t>(fs::file_size(save + ".temp"));
    ASSERT_GT(stopped, 300 * 1024);
    // Both bounds matter: a file that was empty or already whole would make the resume below prove
    // nothing.
    ASSERT_LT(stopped, static_cast<std::int64_t>(server->bigFileBytes()));

    std::vector<int> totals;
    std::vector<float> ratios;
    // The URL differs from the first one but the save path is the same, so the offset comes from
    // the .temp file. With 310000 bytes on disk the header reads bytes=310000-.
    auto again = DownloadFile::StartDownload(server->Url("/big.bin"), save);
    EXPECT_EQ(again->GetRequestHeader("Range").value_or(""), "bytes=" + std::to_string(stopped) + "-");
    auto h2 = std::dynamic_pointer_cast<DownloadHandlerEx>(again->downloadHandler);
    h2->RegisteReceiveTotalLengthBack([&](int n) { totals.push_back(n); });
    h2->RegisteProgressBack([&](float r) { ratios.push_back(r); });
    ASSERT_TRUE(FramesUntil([&] { return again->isDone(); }));
    EXPECT_EQ(again->result(), engine::WebRequest::Result::Success) << again->error();
    EXPECT_EQ(again->responseCode(), 206);
    // The reported total is the size of the whole file and not of the 206 body, which holds just
    // the remaining bytes. It is reported once.
    EXPECT_EQ(totals, std::vector<int>{static_cast<int>(server->bigFileBytes())});
    ASSERT_FALSE(ratios.empty());
    EXPECT_FLOAT_EQ(ratios.back(), 1.0f);
    EXPECT_EQ(Md5(save + ".temp"), Md5(server->WwwFile("big.bin")));
    EXPECT_FALSE(fs::exists(save));  // the caller moves the finished file into place
}

TEST_F(DownloadTest, ServerIgnoringTheRangeRestartsCleanly) {
    std::string save = tmp.str("norange/big.bin");
    WriteText(save + ".temp", std::string(1000, 'x'));
    auto r = DownloadFile::StartDownload(server->Url("/norange/big.bin"), save);
    EXPECT_EQ(r->GetRequestHeader("Range").value_or(""), "bytes=1000-");
    ASSERT_TRUE(FramesUntil([&] { return r->isDone(); }));
    // 200 means the body starts at byte 0, so the 1000 old bytes must be dropped. Appending would
    // leave them in front and change the MD5.
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(Md5(save + ".temp"), Md5(server->WwwFile("big.bin")));
}

TEST_F(DownloadTest, ResumableDownloadErrorsKeepTheTemporaryFile) {
    std::string save = tmp.str("err/x.bin");
    WriteText(save + ".temp", "partial");
    auto r = DownloadFile::StartDownload(server->Url("/missing"), save);
    ASSERT_TRUE(FramesUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->result(), engine::WebRequest::Result::ProtocolError);
    DownloadFile::Dispose(server->Url("/missing"));
    std::ifstream in(save + ".temp");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "partial");  // the error page was not appended

    WriteText(tmp.str("file.txt"), "x");
    // A folder cannot be made under a regular file. StartDownload throws for this, while the
    // background download stores the same kind of failure in error().
    EXPECT_THROW(DownloadFile::StartDownload(server->Url("/small.txt"), tmp.str("file.txt/y.bin")), std::exception);
    // Empty shows that Dispose removed the first request and that the start that threw left no
    // entry behind.
    EXPECT_TRUE(DownloadFile::listRequest.empty());
}

TEST_F(DownloadTest, ThreadManagerRunsJobsOffTheMainThread) {
    // Written on a worker thread and read here, hence atomic. completed can be a plain bool
    // because its callback is expected on the main thread, and it turns true just there.
    std::atomic<bool> offMain{false};
    bool completed = false;
    auto h = TALMOREX_ThreadManager::Do([&] { offMain = !engine::MainThread::IsCurrent(); },
                                        [&] { completed = engine::MainThread::IsCurrent(); });
    ASSERT_TRUE(FramesUntil([&] { return completed; }));
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(h.IsDone());

    bool failedCompleted = false;
    auto failed =
        TALMOREX_ThreadManager::Do([] { throw std::runtime_error("job broke"); }, [&] { failedCompleted = true; });
    // Waits on the handle because a job that throws becomes done without running its completion
    // callback.
    ASSERT_TRUE(FramesUntil([&] { return failed.IsDone(); }));
    EXPECT_FALSE(failedCompleted);

    std::vector<std::any> done;
    auto dl = TALMOREX_ThreadManager::DownloadFile(server->Url("/small.txt"), tmp.str("tm/small.txt"), Recorder(done),
                                                   nullptr);
    // The handle and the completion message can finish in either order, so both are awaited.
    ASSERT_TRUE(FramesUntil([&] { return dl.IsDone() && !done.empty(); }));
    EXPECT_EQ(Md5(tmp.str("tm/small.txt")), Md5(server->WwwFile("small.txt")));
}

}  // namespace
