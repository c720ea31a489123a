#include "net/ui_loop.h"

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "net/launcher.h"

namespace IO {

engine::Ref<UiLoop> UiLoop::Ins;
bool UiLoop::Active = false;

namespace {
// The queue of the current pump, for threads that must not touch the component itself.
std::mutex& CurrentMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::shared_ptr<UiLoop::JobQueue>& CurrentQueue() {
    static auto* q = new std::shared_ptr<UiLoop::JobQueue>;
    return *q;
}
}  // namespace

UiLoop::UiLoop() : jobs_(std::make_shared<JobQueue>()) {}

void UiLoop::Perform(Job job) { jobs_->Add(std::move(job)); }

void UiLoop::PerformOnIns(Job job) {
    std::shared_ptr<JobQueue> queue;
    {
        std::lock_guard lock(CurrentMutex());
        queue = CurrentQueue();
    }
    if (!queue) throw std::runtime_error("No UiLoop to perform the job");
    queue->Add(std::move(job));
}

bool UiLoop::HasIns() {
    std::lock_guard lock(CurrentMutex());
    return CurrentQueue() != nullptr;
}

void UiLoop::Dispatch() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(DispatchBudgetMs));
    backlog_ = false;
    bool ranOne = false;
    while (true) {
        if (ranOne && (Clock::now() >= deadline || engine::Application::stopSignalled())) {
            backlog_ = jobs_->Count() > 0;
            return;
        }
        auto job = jobs_->Take();
        if (!job) return;
        ranOne = true;
        if (*job) (*job)();
    }
}

void UiLoop::Awake() {
    Ins = engine::Ref<UiLoop>(this);
    std::lock_guard lock(CurrentMutex());
    CurrentQueue() = jobs_;
}

void UiLoop::Start() {
    Active = true;
    // The engine's repeating invocation refuses rates of 0.00001 s or less; 0 here means every frame.
    if (DispatchInterval > 0 && DispatchInterval <= 0.00001f) {
        engine::Debug::LogError("Invoke repeat rate has to be larger than 0.00001F");
        return;
    }
    scheduled_ = true;
    nextDispatch_ = engine::Time::unscaledTimeAsDouble() + (DispatchInterval > 0 ? DispatchInterval : 0);
}

void UiLoop::Update() {
    if (!scheduled_) return;
    double now = engine::Time::unscaledTimeAsDouble();
    if (now >= nextDispatch_) {
        // The schedule was fixed at the first run; a late frame runs one step, not a burst.
        double interval = DispatchInterval > 0 ? DispatchInterval : 0;
        nextDispatch_ += interval;
        if (nextDispatch_ <= now) nextDispatch_ = now + interval;
    } else if (!backlog_) {
        return;
    }
    Dispatch();
}

void UiLoop::OnDestroy() {
    {
        std::lock_guard lock(CurrentMutex());
        if (CurrentQueue() == jobs_) CurrentQueue().reset();
    }
    TALMOREX_Launcher::StopAll();
    Active = false;
}

void UiLoop::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::Instance().Register<UiLoop>("UiLoop").base<engine::Behaviour>().field(
            "DispatchInterval", &UiLoop::DispatchInterval);
    });
}

void UiLoop::ResetForTests() {
    Ins = nullptr;
    DispatchBudgetMs = 4.0;
    Active = false;
    std::lock_guard lock(CurrentMutex());
    CurrentQueue().reset();
}

}  // namespace IO
