// Frame-loop cost: 10,000 behaviours with Update (and the fixed and late callbacks a frame makes)
// plus 10,000 routines waiting, against plain virtual calls over the same objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
    World(bool waiting, bool resuming) {
        Player::ResetForTests();
        objects.reserve(kBehaviours);
        for (int i = 0; i < kBehaviours; ++i) {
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

}  // namespace
