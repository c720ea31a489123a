#pragma once
// The main-thread job pump: any thread hands it a job, and every DispatchInterval seconds of
// unscaled time (a paused game keeps its network) the main thread runs the queued jobs in order,
// within a per-frame budget. Session results, session events, the
// WebSocket clients' timer work and session log entries reach the main thread through it.
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "net/session/collections.h"

namespace IO {

class UiLoop : public engine::Behaviour {
public:
    using Job = std::function<void()>;
    using JobQueue = quarn::BlockingCollection<Job>;

    // The pump (the last one created); reads null once it is destroyed.
    static engine::Ref<UiLoop> Ins;
    // True from the pump's first run until it is destroyed.
    static bool Active;

    // Seconds between dispatch steps; the value in force at the first run fixes the schedule.
    float DispatchInterval = 0.2f;
    // Milliseconds one step may spend on jobs; what is left runs next frame, in order, whatever the
    // interval. At least one job runs per step.
    static inline double DispatchBudgetMs = 4.0;

    UiLoop();

    // Any thread. A null job is accepted and skipped when its turn comes.
    void Perform(Job job);
    // Any thread: hands the job to the current pump; throws when there is none (never created, or
    // destroyed: its queue is gone with it, so nothing piles up unseen).
    static void PerformOnIns(Job job);
    // Whether a pump currently takes jobs (any thread).
    static bool HasIns();

    // Runs queued jobs until the queue is empty (jobs queued meanwhile included), the budget is spent
    // or a stop was signalled. A job's error ends the step; the jobs still queued run at the next one.
    void Dispatch();
    std::size_t PendingJobs() const { return jobs_->Count(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Registers the component type with the engine (scene data, AddComponent by name). Idempotent.
    static void RegisterType();
    static void ResetForTests();

private:
    std::shared_ptr<JobQueue> jobs_;
    bool scheduled_ = false;
    bool backlog_ = false;  // the last step left jobs for the next frame
    double nextDispatch_ = 0;
};

}  // namespace IO
