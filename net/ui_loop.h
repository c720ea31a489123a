#pragma once
// The main-thread job pump: any thread hands it a job, and every DispatchInterval seconds of game
// time the main thread runs every queued job in order. Session results, session events, the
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

    UiLoop();

    // Any thread. A null job is accepted and skipped when its turn comes.
    void Perform(Job job);
    // Any thread: hands the job to the current pump; throws when there is none (never created, or
    // destroyed: its queue is gone with it, so nothing piles up unseen).
    static void PerformOnIns(Job job);
    // Whether a pump currently takes jobs (any thread).
    static bool HasIns();

    // Runs queued jobs until the queue is empty, jobs queued meanwhile included. A job's error ends
    // the step; the jobs still queued run at the next one.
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
    double nextDispatch_ = 0;
};

}  // namespace IO
