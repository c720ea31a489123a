#include "net/network_loop.h"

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
};
LoopThread& State() {
    static auto* s = new LoopThread;
    return *s;
}

void RunLoop() {
    try {
        quarn::Logger::SetIns(std::make_shared<TALMOREX_EngineLogger>());
        quarn::Loop::Ins().Run();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    } catch (...) {
        engine::Debug::LogException("unknown exception on the network loop thread");
    }
}
}  // namespace

void NetworkLoop::Ensure() {
    LoopThread& s = State();
    if (s.thread.joinable() && !s.ending) return;
    if (s.thread.joinable()) s.thread.join();
    s.ending = false;
    ++s.started;
    s.thread = std::thread(RunLoop);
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

std::size_t NetworkLoop::ThreadsStarted() { return State().started; }

void NetworkLoop::ResetForTests() {
    End();
    LoopThread& s = State();
    if (s.thread.joinable()) s.thread.join();
    s.ending = false;
}

}  // namespace IO
