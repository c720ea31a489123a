// Many threads log at once while the main thread refreshes, reads, selects and saves.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "debug_view_fixture.h"
#include "devtools/debug_log_environment.h"
#include "engine/core/debug.h"
#include "engine/core/main_thread.h"

using namespace devtoolstest;

namespace {

// Both fields hold -1 until a number is read, which is why the tests assert that thread is not
// negative before they use it as an index.
struct Parsed {
    int thread, seq;
};

Parsed ParseMessage(const std::string& m) {
    // sscanf fills the fields from left to right and stops at the first mismatch. "t3 #17" gives
    // thread 3 and seq 17, while a text that does not begin with "t" and a number leaves both at
    // -1.
    Parsed p{-1, -1};
    std::sscanf(m.c_str(), "t%d #%d", &p.thread, &p.seq);
    return p;
}

// Logs `perThread` messages from each of `threads` threads while the main thread keeps reading.
void Hammer(DebugView* view, int threads, int perThread, bool save) {
    // Starts at the full thread count instead of being raised by the workers, so the main loop
    // cannot read 0 before a slow thread has begun.
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop changes it while the worker runs. running is shared by
        // reference, which holds because Hammer joins the workers before it returns.
        workers.emplace_back([t, perThread, &running] {
            for (int i = 0; i < perThread; ++i) {
                if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));  // spread over the reads
                engine::Debug::Write(i % 3 == 0 ? engine::LogType::Warning : engine::LogType::Log,
                                     "t" + std::to_string(t) + " #" + std::to_string(i), "at worker\n");
            }
            // Comes after the worker's last Write has returned, so a count of 0 means that all
            // messages were handed over.
            --running;
        });
    }
    int rounds = 0;
    // At least three rounds run even if the workers finish at once, so the save in round 2 happens
    // and both search texts get used.
    while (running.load() > 0 || rounds < 3) {
        ++rounds;
        view->RefreshFilteredLogsIfNeeded();
        // Runs through 1 to 49 and then 0, so in the early rounds the index may lie past the
        // entries stored so far.
        view->SelectLog(rounds % 50);
        (void)view->GetCurrentLogDetailSnapshot();
        view->_activeLogSearchText = (rounds % 2) ? "#1" : "";
        if (save && rounds == 2) view->SaveLogToFile();
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // let the loggers at the lock
        // Held to the end of the round, so the sizes and indices compared below belong to one
        // moment.
        std::lock_guard lock(view->_logLock);
        EXPECT_EQ(view->_logInformations.size(), view->_cachedLogStrings.size());
        EXPECT_LE(view->_logInformations.size(), static_cast<std::size_t>(DebugView::MAX_CACHED_LOGS));
        for (int idx : view->_filteredLogIndices) EXPECT_LT(idx, static_cast<int>(view->_logInformations.size()));
    }
    for (auto& w : workers) w.join();
}

}  // namespace

TEST_F(ConsoleTest, BelowTheBoundNoMessageIsLost) {
    engine::MainThread::Adopt();
    // 1120 stays under the bound of 1200 entries, so the dropped count has to remain 0.
    const int threads = 8, perThread = 140;  // 1120 messages
    Hammer(view, threads, perThread, false);
    std::lock_guard lock(view->_logLock);
    ASSERT_EQ(view->_logInformations.size(), static_cast<std::size_t>(threads * perThread));
    EXPECT_EQ(view->_droppedLogCount, 0);
    // Holds the sequence number expected next from each thread. A lost, repeated or swapped
    // message breaks the count at that point.
    std::vector<int> next(threads, 0);
    for (const auto& e : view->_logInformations) {
        const Parsed p = ParseMessage(e.message);
        ASSERT_GE(p.thread, 0);
        EXPECT_EQ(p.seq, next[p.thread]++);  // each thread's messages arrive whole and in order
    }
    EXPECT_EQ(view->_infoLogCount + view->_warningLogCount, threads * perThread);
}

TEST_F(ConsoleTest, AboveTheBoundExactlyTheOverflowIsDroppedAndCounted) {
    engine::MainThread::Adopt();
    const int threads = 8, perThread = 500;  // 4000 messages
    Hammer(view, threads, perThread, false);
    std::lock_guard lock(view->_logLock);
    ASSERT_EQ(view->_logInformations.size(), 1200u);
    // 4000 logged less 1200 kept makes 2800 dropped.
    EXPECT_EQ(view->_droppedLogCount, threads * perThread - 1200);
    // The two counters include entries that have since been dropped: they add up to 4000 although
    // 1200 are stored.
    EXPECT_EQ(view->_infoLogCount + view->_warningLogCount, threads * perThread);
    // Drops come off the front, so what each thread kept is the tail of what it logged.
    std::vector<int> first(threads, -1), last(threads, -1), kept(threads, 0);
    for (const auto& e : view->_logInformations) {
        const Parsed p = ParseMessage(e.message);
        ASSERT_GE(p.thread, 0);
        if (first[p.thread] < 0) first[p.thread] = p.seq;
        // A thread's first kept message is compared with itself and passes. Later ones must follow
        // without a gap, so 340 has to be followed by 341.
        EXPECT_EQ(p.seq, last[p.thread] < 0 ? first[p.thread] : last[p.thread] + 1);
        last[p.thread] = p.seq;
        ++kept[p.thread];
    }
    for (int t = 0; t < threads; ++t) {
        // A thread that finished early may have had all its messages pushed out by the others,
        // which leaves no tail to check.
        if (kept[t] > 0) {
            EXPECT_EQ(last[t], perThread - 1) << t;
        }
    }
}

TEST_F(ConsoleTest, ASaveWhileThreadsLogHoldsAConsistentCopy) {
    engine::MainThread::Adopt();
    const auto folder = std::filesystem::temp_directory_path() / ("debugview_conc_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Assets::Common::Tool::SetDebugLogEnvironmentProvider([folder] {
        return Assets::Common::Tool::DebugLogEnvironment{folder.string(), "P", "E", "1", "D"};
    });
    Hammer(view, 4, 400, true);
    std::ifstream in(folder / "DebugLog_20261230_140307.txt");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const auto pos = s.find("Cached Logs: ");
    ASSERT_NE(pos, std::string::npos);
    // 13 is the length of "Cached Logs: ". stoi stops at the blank before the slash, so the bound
    // after it is not read.
    const int cached = std::stoi(s.substr(pos + 13));
    int entries = 0;
    // An entry begins with "[" at the start of a line, and the workers' stack text does not, so
    // this counts entries. The count and the header figure agree if both come from one copy of the
    // store.
    for (std::size_t at = s.find("\n[", pos); at != std::string::npos; at = s.find("\n[", at + 1)) ++entries;
    EXPECT_EQ(entries, cached);
    std::filesystem::remove_all(folder);
}
