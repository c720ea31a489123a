// Frame-loop cost: 10,000 behaviours with Update (and the fixed and late callbacks a frame makes)
// plus 10,000 routines waiting, against plain virtual calls over the same objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

constexpr int kBehaviours = 10000;

class Ticker : public Behaviour {
public:
    long ticks = 0;
    void Update() override { ++ticks; }
    void FixedUpdate() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
};

Routine LongWait() { co_await WaitForSeconds{1e9f}; }

Routine EveryFrame(long* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame{};
    }
}

struct World {
    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<Behaviour*> behaviours;
    long routineTicks = 0;

    // Behaviours on one object each; `waiting` routines parked on a long scaled wait, `resuming`
    // ones resumed every frame.
    World(bool waiting, bool resuming, int count = kBehaviours) {
        Player::ResetForTests();
        objects.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto go = GameObject::Create("b");
            auto* t = go->AddComponent<Ticker>();
            if (waiting) t->StartRoutine(LongWait());
            if (resuming) t->StartRoutine(EveryFrame(&routineTicks));
            behaviours.push_back(t);
            objects.push_back(std::move(go));
        }
        Player::Current().Step(0.0f);  // Start phase
    }
    ~World() {
        objects.clear();
        Player::ResetForTests();
    }
};

// Seconds per behaviour per frame, shown with an SI prefix (e.g. "12.3n" is 12.3 ns).
void PerBehaviour(benchmark::State& state) {
    state.counters["per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One frame with exactly one fixed step: FixedUpdate, Update and LateUpdate on every behaviour,
// 10,000 routines waiting.
void BM_FrameLoop(benchmark::State& state) {
    World w(true, false);
    const float dt = Time::fixedDeltaTime();
    for (auto _ : state) Player::Current().Step(dt);
    PerBehaviour(state);
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

// The same three callbacks per object as plain virtual calls.
void BM_BaselineVirtualCalls(benchmark::State& state) {
    World w(true, false);
    for (auto _ : state) {
        for (Behaviour* b : w.behaviours) b->FixedUpdate();
        for (Behaviour* b : w.behaviours) b->Update();
        for (Behaviour* b : w.behaviours) b->LateUpdate();
        benchmark::ClobberMemory();
    }
    PerBehaviour(state);
}
BENCHMARK(BM_BaselineVirtualCalls)->Unit(benchmark::kMicrosecond);

// The frame again with 10,000 routines resumed every frame (the routine-resume path).
void BM_FrameLoopResumingRoutines(benchmark::State& state) {
    World w(false, true);
    const float dt = Time::fixedDeltaTime();
    for (auto _ : state) Player::Current().Step(dt);
    benchmark::DoNotOptimize(w.routineTicks);
    PerBehaviour(state);
}
BENCHMARK(BM_FrameLoopResumingRoutines)->Unit(benchmark::kMicrosecond);

using bench::SideBySide;

void VirtualCalls(const World& w) {
    for (Behaviour* b : w.behaviours) b->FixedUpdate();
    for (Behaviour* b : w.behaviours) b->Update();
    for (Behaviour* b : w.behaviours) b->LateUpdate();
    benchmark::ClobberMemory();
}

// A frame of 10,000 behaviours (one fixed step; 10,000 routines waiting) beside the same three
// callbacks as plain virtual calls.
void BM_FrameLoop_SideBySide(benchmark::State& state) {
    World w(true, false);
    const float dt = Time::fixedDeltaTime();
    SideBySide(
        state, "frame_loop_ratio", [&] { Player::Current().Step(dt); }, [&] { VirtualCalls(w); });
}
BENCHMARK(BM_FrameLoop_SideBySide)->Unit(benchmark::kMicrosecond);

// The baseline's routine: a bare coroutine resumed by handle, counting as the routine does.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareEveryFrame(long* counter) {
    for (;;) {
        ++*counter;
        co_await std::suspend_always{};
    }
}

// A frame of N behaviours each with a routine resumed every frame, beside the virtual calls and
// N bare coroutines resumed from one list.
void BM_FrameLoopRoutines_SideBySide(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World w(false, true, count);
    long bareTicks = 0;
    std::vector<std::coroutine_handle<>> bare;
    bare.reserve(count);
    for (int i = 0; i < count; ++i) bare.push_back(BareEveryFrame(&bareTicks).handle);
    const float dt = Time::fixedDeltaTime();
    SideBySide(
        state, "routine_frame_ratio", [&] { Player::Current().Step(dt); },
        [&] {
            VirtualCalls(w);
            for (auto h : bare) h.resume();
        });
    benchmark::DoNotOptimize(w.routineTicks);
    benchmark::DoNotOptimize(bareTicks);
    for (auto h : bare) h.destroy();
}
BENCHMARK(BM_FrameLoopRoutines_SideBySide)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
