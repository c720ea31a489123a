#pragma once
// The persistent host component: starts the log file, the platform bridge and the archive loader,
// and every frame drains the message centre, raises the back-key notification and runs the work
// other threads handed over through its two queues. Other parts start their routines on Inst.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "framework/routine_command.h"

namespace HallFramework {

class Main : public engine::Behaviour {
public:
    static engine::Ref<Main> Inst;
    // Guards both queues; re-entrant so a drained action may queue more work on the main thread.
    static std::recursive_mutex SyncRoot;
    static std::vector<RoutineCommand> PendingRoutineInfos;
    static std::vector<std::function<void()>> PendingActions;
    // Milliseconds of a frame the drain may spend; what is left runs next frame, in order. At least
    // one entry runs per frame whatever the budget.
    static inline double DrainBudgetMs = 4.0;

    // A routine that waits `seconds` of scaled game time once.
    static engine::Routine WaitSeconds(float seconds);
    // Any thread: after a later frame's drain, waits `time` seconds and runs `action` on the main thread.
    static void DelayRun(float time, std::function<void()> action);
    // Any thread: runs `action` on the main thread at the next per-frame step.
    static void PendingAction(std::function<void()> action);
    // Runs info.Enumerator as a nested routine, then info.OnComplete when set.
    static engine::Routine RunRoutineInfo(RoutineCommand info);

    template <class T>
    static T* AddComponent() {
        Main* inst = Inst.get();
        if (!inst || !inst->gameObject()) throw std::logic_error("Main.AddComponent before Main exists");
        return inst->gameObject()->AddComponent<T>();
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    static void ResetForTests();

private:
    // Moves the queued entries behind the ones taken earlier; false when nothing was queued.
    static bool TakePending();

    // Entries queued and not yet taken; lets the per-frame step skip the lock when idle.
    static std::atomic<std::size_t> pendingCount_;
    // Taken out of the queues and not yet run (main thread only): the drain runs them outside the
    // lock, so an action may wait on a worker that queues work.
    static std::deque<RoutineCommand> takenRoutines_;
    static std::deque<std::function<void()>> takenActions_;
};

}  // namespace HallFramework
