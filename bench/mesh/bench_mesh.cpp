// Our simplifier (one analysis, then a cheap build per level) against meshoptimizer's
// meshopt_simplify (one call per level) on noisy height grids of 10k, 100k and 1M vertices.
// Targets are matched: each meshopt level asks for the triangle count our build reached.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "engine/jobs/job_system.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"

using namespace simplify_compare;

namespace {

constexpr double kLevels[5] = {0.5, 0.25, 0.125, 0.0625, 0.03125};

struct Fixture {
    Sindrel::MeshChannels mesh;
    std::vector<std::uint32_t> indices;
    std::unique_ptr<Sindrel::SimplifiedMeshBuilder> builder;
    std::size_t matchedTriangles[5] = {};
};

Fixture& Get(int vertices) {
    static std::map<int, std::unique_ptr<Fixture>> cache;
    auto& slot = cache[vertices];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        slot->mesh = MakeProcedural("grid", vertices).mesh;
        slot->indices = ConcatenatedIndices(slot->mesh);
        slot->builder = std::make_unique<Sindrel::SimplifiedMeshBuilder>(
            slot->mesh, Sindrel::ComputeCollapseOrder(AnalysisInputOf(slot->mesh)));
        for (int l = 0; l < 5; ++l) {
            auto target = static_cast<std::int32_t>(static_cast<double>(slot->mesh.vertices.size()) * kLevels[l] + 0.5);
            slot->matchedTriangles[l] = ConcatenatedIndices(*slot->builder->Build(target)).size() / 3;
        }
    }
    return *slot;
}

std::int32_t Target(const Fixture& f, int level) {
    return static_cast<std::int32_t>(static_cast<double>(f.mesh.vertices.size()) * kLevels[level] + 0.5);
}

void SetThreads(benchmark::State& state) {
    engine::JobSystem::SetWorkerCount(static_cast<int>(state.range(1)));
    state.counters["threads"] = engine::JobSystem::WorkerCount();
}

void BM_OursAnalysis(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    SetThreads(state);
    for (auto _ : state) benchmark::DoNotOptimize(Sindrel::ComputeCollapseOrder(AnalysisInputOf(f.mesh)));
}

void BM_OursBuild(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    int level = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(f.builder->Build(Target(f, level)));
}

void BM_MeshoptSimplify(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    int level = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(MeshoptSimplify(f.mesh, f.indices, f.matchedTriangles[level]));
}

// The five-level chain: our analysis plus five builds, against five meshopt calls.
void BM_OursChain(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    SetThreads(state);
    for (auto _ : state) {
        Sindrel::SimplifiedMeshBuilder builder(f.mesh, Sindrel::ComputeCollapseOrder(AnalysisInputOf(f.mesh)));
        for (int l = 0; l < 5; ++l) benchmark::DoNotOptimize(builder.Build(Target(f, l)));
    }
}

void BM_MeshoptChain(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int l = 0; l < 5; ++l) benchmark::DoNotOptimize(MeshoptSimplify(f.mesh, f.indices, f.matchedTriangles[l]));
}

void Sizes(benchmark::internal::Benchmark* b, bool withThreads) {
    for (int v : {10000, 100000, 1000000}) {
        if (withThreads) {
            b->Args({v, 1});
            b->Args({v, 0});
        } else {
            for (int l = 0; l < 5; ++l) b->Args({v, l});
        }
    }
}

}  // namespace

BENCHMARK(BM_OursAnalysis)->Apply([](auto* b) { Sizes(b, true); })->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_OursBuild)->Apply([](auto* b) { Sizes(b, false); })->Unit(benchmark::kMillisecond)->MinTime(0.1);
BENCHMARK(BM_MeshoptSimplify)->Apply([](auto* b) { Sizes(b, false); })->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_OursChain)->Apply([](auto* b) { Sizes(b, true); })->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_MeshoptChain)->Args({10000, 0})->Args({100000, 0})->Args({1000000, 0})->Unit(benchmark::kMillisecond)->MinTime(0.2);
