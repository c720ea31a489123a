/*
 * Runs the host's per-frame step and a queue through which other threads get work run there.
 * DelayRun and PendingAction add to the Pending lists under SyncRoot and raise pendingCount_;
 * Update has TakePending move the entries to the taken queues and runs them without the lock until
 * the time budget is spent. Start and Update need the host services installed, because Services
 * throws before that.
 */
#include "framework/main_host.h"

#include <chrono>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "framework/host_log_file.h"
#include "framework/host_services.h"
#include "framework/util.h"

namespace HallFramework {
namespace {

template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    } catch (...) {
        engine::Debug::LogException(std::string("unknown exception in ") + what);
    }
}

}  // namespace

engine::Ref<Main> Main::Inst;
std::recursive_mutex Main::SyncRoot;
std::vector<RoutineCommand> Main::PendingRoutineInfos;
std::vector<std::function<void()>> Main::PendingActions;
// Entries in both Pending lists together. It changes only under SyncRoot but is read without it,
// so an idle frame takes no lock.
std::atomic<std::size_t> Main::pendingCount_{0};
std::deque<RoutineCommand> Main::takenRoutines_;
std::deque<std::function<void()>> Main::takenActions_;

engine::Routine Main::WaitSeconds(float seconds) { co_await engine::WaitForSeconds{seconds}; }

void Main::DelayRun(float time, std::function<void()> action) {
    std::lock_guard lock(SyncRoot);
    PendingRoutineInfos.push_back(RoutineCommand{WaitSeconds(time), std::move(action)});
    pendingCount_.fetch_add(1, std::memory_order_release);
}

void Main::PendingAction(std::function<void()> action) {
    std::lock_guard lock(SyncRoot);
    PendingActions.push_back(std::move(action));
    pendingCount_.fetch_add(1, std::memory_order_release);
}

// Takes the command by value: it must live in the coroutine's own frame, since Update's local is
// gone before the wait ends.
engine::Routine Main::RunRoutineInfo(RoutineCommand info) {
    co_await std::move(info.Enumerator);
    if (info.OnComplete) info.OnComplete();
}

void Main::Awake() {
    Inst = engine::Ref<Main>(this);
    engine::DontDestroyOnLoad(gameObject());
    if (Util::hasLog) HostLogFile::Start(Util::logPath());
}

void Main::Start() {
    if (!Util::CheckEnvironment()) return;
    const HostServices& services = Services();
    services.platform.clientInit();
    services.loader.gameManagerStart();
}

void Main::Update() {
    const HostServices& services = Services();
    services.loader.dealMessage();
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape) && services.scripts.scriptsStarted())
        services.scripts.raiseMenuBack();
    if (takenRoutines_.empty() && takenActions_.empty() && pendingCount_.load(std::memory_order_acquire) == 0) return;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(DrainBudgetMs));
    bool ranOne = false;
    // Entries queued by the drained work run in this drain too, after the ones already taken. A
    // failing entry is logged and the drain goes on, so no entry runs twice.
    TakePending();
    while (!takenRoutines_.empty() || !takenActions_.empty()) {
        // ranOne lets one entry run even with a budget of 0, so the queue keeps moving. Time is
        // checked only between entries: with 4 ms, a first entry of 10 ms runs to its end and the
        // next waits a frame.
        if (ranOne && (Clock::now() >= deadline || engine::Application::stopSignalled()))
            return;  // the rest runs next frame
        ranOne = true;
        // Routines go first: an action queued just before a DelayRun still runs after that routine
        // has been started.
        if (!takenRoutines_.empty()) {
            RoutineCommand command = std::move(takenRoutines_.front());
            takenRoutines_.pop_front();
            Guarded("a queued routine", [&] { StartRoutine(RunRoutineInfo(std::move(command))); });
        } else {
            std::function<void()> action = std::move(takenActions_.front());
            takenActions_.pop_front();
            if (action) Guarded("a queued action", action);
        }
        // Within the loop, new entries wait until both queues are empty. The call before the loop
        // has no such test, so a newly queued routine can pass an action left from the last frame.
        if (takenRoutines_.empty() && takenActions_.empty()) TakePending();
    }
}

bool Main::TakePending() {
    if (pendingCount_.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard lock(SyncRoot);
    for (auto& command : PendingRoutineInfos) takenRoutines_.push_back(std::move(command));
    for (auto& action : PendingActions) takenActions_.push_back(std::move(action));
    PendingRoutineInfos.clear();
    PendingActions.clear();
    // Still under the lock: a push between the clearing and this store would leave an entry with a
    // count of 0, unnoticed until the next push.
    pendingCount_.store(0, std::memory_order_release);
    return true;
}

void Main::OnApplicationPause(bool paused) {
    const HostServices& services = Services();
    if (paused)
        services.scripts.raisePause();
    else
        services.scripts.raiseResume();
}

void Main::ResetForTests() {
    std::lock_guard lock(SyncRoot);
    Inst.reset();
    PendingRoutineInfos.clear();
    PendingActions.clear();
    takenRoutines_.clear();
    takenActions_.clear();
    pendingCount_.store(0);
    DrainBudgetMs = 4.0;
}

}  // namespace HallFramework
