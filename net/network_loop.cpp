/*
 * Runs the shared session loop on one background thread and controls its start and end. The
 * functions work on a single LoopThread record: Ensure fills it, End queues the stop and marks it
 * as ending, and Join or ResetForTests collects the thread. The record has no lock, so its callers
 * must stay on one thread; only the ended flag is shared with the loop thread.
 */
#include "net/network_loop.h"

#include <atomic>
#include <memory>
#include <thread>

#include "engine/core/debug.h"
#include "net/engine_logger.h"
#include "net/session/log.h"
#include "net/session/loop.h"

namespace IO {

namespace {
struct LoopThread {
    std::thread thread;
    bool ending = false;
    std::size_t started = 0;
    std::shared_ptr<std::atomic<bool>> ended;
};
LoopThread& State() {
    // Never deleted, because destroying a std::thread that is still joinable at exit would
    // terminate the process.
    static auto* s = new LoopThread;
    return *s;
}

// Shares ownership of the flag, so the final store stays valid even after Join has detached the
// thread and returned.
void RunLoop(std::shared_ptr<std::atomic<bool>> ended) {
    try {
        quarn::Logger::SetIns(std::make_shared<TALMOREX_EngineLogger>());
        quarn::Loop::Ins().Run();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    } catch (...) {
        engine::Debug::LogException("unknown exception on the network loop thread");
    }
    ended->store(true);
}
}  // namespace

void NetworkLoop::Ensure() {
    LoopThread& s = State();
    if (s.thread.joinable() && !s.ending) return;
    if (s.thread.joinable()) s.thread.join();
    s.ending = false;
    ++s.started;
    s.ended = std::make_shared<std::atomic<bool>>(false);
    s.thread = std::thread(RunLoop, s.ended);
}

void NetworkLoop::End() {
    LoopThread& s = State();
    if (!s.thread.joinable() || s.ending) return;
    s.ending = true;
    quarn::Loop::Ins().Perform([] { quarn::Loop::Ins().Stop(); });
}

bool NetworkLoop::Running() {
    LoopThread& s = State();
    return s.thread.joinable() && !s.ending;
}

void NetworkLoop::Join(std::chrono::steady_clock::duration deadline) {
    End();
    LoopThread& s = State();
    if (!s.thread.joinable()) return;
    auto until = std::chrono::steady_clock::now() + deadline;
    // std::thread has no timed join, so the flag is polled until the deadline.
    while (!s.ended->load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s.ended->load())
        s.thread.join();
    else
        s.thread.detach();  // a job that never returns; the process is ending
    s.ending = false;
}

std::size_t NetworkLoop::ThreadsStarted() { return State().started; }

void NetworkLoop::ResetForTests() {
    End();
    LoopThread& s = State();
    if (s.thread.joinable()) s.thread.join();
    s.ending = false;
}

}  // namespace IO
