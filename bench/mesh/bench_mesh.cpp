// Our simplifier (one analysis, then a cheap build per level) against meshoptimizer's
// meshopt_simplify (one call per level) on a noisy height grid and a UV sphere with seam and
// poles. Budgets are matched: each meshopt level asks for the triangle count our build reached,
// on indices merged by position so that it sees the surface whole.
//
// BM_MeshRatio prints mesh_ratio (time of our analysis plus five builds over five meshopt calls;
// its goal is in bench/goals.txt) and mesh_error_ratio (our Hausdorff distance over meshopt's at
// the matched budgets, geometric mean over the levels; a figure to watch, with no goal: the cost
// rule has no flip test).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/jobs/job_system.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"
#include "surface_metrics.h"

using namespace simplify_compare;

namespace {

constexpr double kLevels[5] = {0.5, 0.25, 0.125, 0.0625, 0.03125};
const char* const kKinds[] = {"grid", "sphere"};

struct Fixture {
    Sindrel::MeshChannels mesh;
    std::vector<std::uint32_t> welded;
    std::unique_ptr<Sindrel::SimplifiedMeshBuilder> builder;
    std::size_t matchedTriangles[5] = {};
    double errorRatio = 0;
};

std::int32_t Target(const Fixture& f, int level) {
    return static_cast<std::int32_t>(static_cast<double>(f.mesh.vertices.size()) * kLevels[level] + 0.5);
}

Fixture& Get(int kind, int vertices) {
    static std::map<std::pair<int, int>, std::unique_ptr<Fixture>> cache;
    auto& slot = cache[{kind, vertices}];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        Fixture& f = *slot;
        f.mesh = MakeProcedural(kKinds[kind], vertices).mesh;
        const std::vector<std::uint32_t> indices = ConcatenatedIndices(f.mesh);
        f.welded = WeldedByPosition(f.mesh, indices);
        f.builder = std::make_unique<Sindrel::SimplifiedMeshBuilder>(
            f.mesh, Sindrel::ComputeCollapseOrder(AnalysisInputOf(f.mesh)));
        const TriangleSoup reference{f.mesh.vertices, indices};
        double logSum = 0;
        int counted = 0;
        for (int l = 0; l < 5; ++l) {
            const Sindrel::MeshView* view = f.builder->Build(Target(f, l));
            TriangleSoup ours{view->vertices, ConcatenatedIndices(*view)};
            f.matchedTriangles[l] = ours.indices.size() / 3;
            TriangleSoup theirs{f.mesh.vertices, MeshoptSimplify(f.mesh, f.welded, f.matchedTriangles[l])};
            const double mine = CompareSurfaces(reference, ours, 20000).hausdorff;
            const double meshopt = CompareSurfaces(reference, theirs, 20000).hausdorff;
            // Below 1e-6 of the diagonal both are exact up to rounding; a ratio says nothing.
            if (meshopt > 1e-6 && mine > 0) {
                logSum += std::log(mine / meshopt);
                ++counted;
            }
        }
        f.errorRatio = counted ? std::exp(logSum / counted) : 1.0;
    }
    return *slot;
}

using Clock = std::chrono::steady_clock;

// Both sides in turn within each iteration, so that load from other processes hits both alike.
void BM_MeshRatio(benchmark::State& state, int kind) {
    Fixture& f = Get(kind, static_cast<int>(state.range(0)));
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        Sindrel::SimplifiedMeshBuilder builder(f.mesh, Sindrel::ComputeCollapseOrder(AnalysisInputOf(f.mesh)));
        for (int l = 0; l < 5; ++l) benchmark::DoNotOptimize(builder.Build(Target(f, l)));
        auto t1 = Clock::now();
        for (int l = 0; l < 5; ++l) benchmark::DoNotOptimize(MeshoptSimplify(f.mesh, f.welded, f.matchedTriangles[l]));
        auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["threads"] = engine::JobSystem::WorkerCount();
    state.counters["ours_ms"] =
        std::chrono::duration<double, std::milli>(ours).count() / static_cast<double>(state.iterations());
    state.counters["meshopt_ms"] =
        std::chrono::duration<double, std::milli>(theirs).count() / static_cast<double>(state.iterations());
    state.counters["mesh_ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
    state.counters["mesh_error_ratio"] = f.errorRatio;
}

// The phases on their own: the analysis, one build, one meshopt call.
void BM_OursAnalysis(benchmark::State& state, int kind) {
    Fixture& f = Get(kind, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Sindrel::ComputeCollapseOrder(AnalysisInputOf(f.mesh)));
}

void BM_OursBuild(benchmark::State& state) {
    Fixture& f = Get(0, static_cast<int>(state.range(0)));
    int level = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(f.builder->Build(Target(f, level)));
}

void BM_MeshoptSimplify(benchmark::State& state) {
    Fixture& f = Get(0, static_cast<int>(state.range(0)));
    int level = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(MeshoptSimplify(f.mesh, f.welded, f.matchedTriangles[level]));
}

void GridSizes(benchmark::internal::Benchmark* b) {
    for (int v : {10000, 100000, 1000000}) b->Arg(v);
}
void SphereSizes(benchmark::internal::Benchmark* b) {
    for (int v : {10000, 100000}) b->Arg(v);
}

void Levels(benchmark::internal::Benchmark* b) {
    for (int v : {10000, 100000, 1000000})
        for (int l = 0; l < 5; ++l) b->Args({v, l});
}

}  // namespace

BENCHMARK_CAPTURE(BM_MeshRatio, grid, 0)->Apply(GridSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_MeshRatio, sphere, 1)->Apply(SphereSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_OursAnalysis, grid, 0)->Apply(GridSizes)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK_CAPTURE(BM_OursAnalysis, sphere, 1)->Apply(SphereSizes)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_OursBuild)->Apply(Levels)->Unit(benchmark::kMillisecond)->MinTime(0.1);
BENCHMARK(BM_MeshoptSimplify)->Apply(Levels)->Unit(benchmark::kMillisecond)->MinTime(0.2);
