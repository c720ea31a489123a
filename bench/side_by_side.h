#pragma once
// Ours and the baseline in turn within each iteration, so that load from other processes hits
// both alike; the counter `name` is time ours / time baseline (the `_ratio` make bench lists).
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class Ours, class Baseline>
void SideBySide(benchmark::State& state, const char* name, Ours&& ours, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, baselineTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        baseline();
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        baselineTime += t2 - t1;
    }
    state.counters[name] =
        std::chrono::duration<double>(oursTime).count() / std::chrono::duration<double>(baselineTime).count();
}

}  // namespace bench
