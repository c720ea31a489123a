// 10,000 concurrent position tweens stepped for 600 frames, beside a hand-written loop applying
// the same ease to the same transforms; heap allocations per running frame counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "packages/tween/transform_shortcuts.h"
#include "packages/tween/tween_manager.h"

namespace {
// The benchmark takes the difference across its timed frames, so allocations made in setup don't
// show. Atomic because operator new can be called from other threads too.
std::atomic<long> g_allocations{0};
}

// Counting replacement of the global allocator (free() pairs with the malloc() below).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so a request for 0
    // bytes asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60;
// 600 frames of 1/60 s make 10 s against a duration of 10.1 s, so the last timed frame stands at
// about 99% and no tween reaches its end inside the timing.
constexpr float kDuration = kFrames * kDt * 1.01f;  // still running at the last frame

struct World {
    // Keeps the objects alive; transforms holds raw pointers taken from them, in the same order.
    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<Transform*> transforms;
    World() {
        MainThread::ResetForTests();
        MainThread::Adopt();
        Player::ResetForTests();
        for (int i = 0; i < kTweens; ++i) {
            auto go = GameObject::Create("t");
            transforms.push_back(go->transform());
            objects.push_back(std::move(go));
        }
    }
    ~World() {
        objects.clear();
        Player::ResetForTests();
    }
    void Reset() {
        for (Transform* t : transforms) t->set_localPosition({0, 0, 0});
    }
};

// Spreads the targets over a grid 100 wide: i = 1234 gives (34, 12, 1).
Vector3 End(int i) { return {static_cast<float>(i % 100), static_cast<float>(i / 100), 1}; }

void Tweens(World& w) {
    for (int i = 0; i < kTweens; ++i)
        tween::DOLocalMove(*w.transforms[i], End(i), kDuration)->SetEase(tween::Ease::OutQuad);
}

void HandLoop(World& w) {
    std::vector<Vector3> start(kTweens);
    for (int i = 0; i < kTweens; ++i) start[i] = w.transforms[i]->localPosition();
    float elapsed = 0;
    for (int f = 0; f < kFrames; ++f) {
        elapsed += kDt;
        float t = elapsed / kDuration;
        // The quadratic ease-out written out, equal to 1 - (1 - t)^2: t = 0.5 gives 0.75.
        float p = -t * (t - 2);
        for (int i = 0; i < kTweens; ++i) w.transforms[i]->set_localPosition(start[i] + (End(i) - start[i]) * p);
        // Makes the compiler treat memory as observed here, so it can't drop one frame's writes
        // because the next frame overwrites them.
        benchmark::ClobberMemory();
    }
}

void BM_PositionTweens_SideBySide(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    World w;
    Clock::duration ours{}, baseline{};
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Reset();
        Tweens(w);
        Player::Current().Step(0);  // the tweens start and read their values
        state.ResumeTiming();
        long before = g_allocations.load();
        auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f) Player::Current().Step(kDt);
        auto t1 = Clock::now();
        allocations += g_allocations.load() - before;
        frames += kFrames;
        // The tweens are still short of their end here, and the next iteration starts 10,000 more
        // on the same transforms. This work falls between t1 and t2, so neither side's total
        // includes it.
        tween::TweenManager::Instance().KillAll();
        Player::Current().Step(0);
        w.Reset();
        auto t2 = Clock::now();
        HandLoop(w);
        auto t3 = Clock::now();
        ours += t1 - t0;
        baseline += t3 - t2;
    }
    state.counters["tween_frame_ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(baseline).count();
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_PositionTweens_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
