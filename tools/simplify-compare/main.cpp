// simplify-compare: simplifies meshes with our collapse-order simplifier and with
// meshoptimizer at matched triangle budgets and prints one CSV row per run.
//
//   simplify-compare [--mesh KIND:VERTICES | --mesh FILE]... [--levels F,F,...]
//                    [--threads N,N,...] [--samples N]
//
// KIND is grid, sphere, cube, cylinder, torus, submeshes, skinned or degenerate. Threads 0
// means all hardware threads; meshoptimizer always runs on one. Sub-meshes are concatenated
// into one index buffer for meshoptimizer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "engine/jobs/job_system.h"
#include "mesh_file.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"
#include "surface_metrics.h"

using namespace simplify_compare;

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

NamedMesh LoadMeshArgument(const std::string& argument) {
    auto colon = argument.find(':');
    if (colon != std::string::npos && argument.find('/') == std::string::npos && argument.find('.') == std::string::npos)
        return MakeProcedural(argument.substr(0, colon), std::stoi(argument.substr(colon + 1)));
    std::string name = argument.substr(argument.find_last_of('/') + 1);
    return {name, LoadMeshFile(argument)};
}

void Row(const std::string& mesh, const char* tool, int threads, std::size_t target, std::size_t vertices,
         std::size_t triangles, double analysisMs, double buildMs, const SurfaceMetrics& m) {
    std::printf("%s,%s,%d,%zu,%zu,%zu,%.3f,%.3f,%.6g,%.6g,%lld,%lld\n", mesh.c_str(), tool, threads, target, vertices,
                triangles, analysisMs, buildMs, m.hausdorff, m.rms, static_cast<long long>(m.flipped),
                static_cast<long long>(m.zeroArea));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> meshes;
    std::vector<double> levels{0.5, 0.25, 0.125, 0.0625, 0.03125};
    std::vector<int> threadCounts{1, 0};
    int samples = 50000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value after %s\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--mesh") {
            meshes.push_back(value());
        } else if (arg == "--levels") {
            levels.clear();
            for (const auto& f : Split(value())) levels.push_back(std::stod(f));
        } else if (arg == "--threads") {
            threadCounts.clear();
            for (const auto& t : Split(value())) threadCounts.push_back(std::stoi(t));
        } else if (arg == "--samples") {
            samples = std::stoi(value());
        } else {
            std::fprintf(stderr, "usage: %s [--mesh KIND:VERTICES|FILE]... [--levels F,...] [--threads N,...] [--samples N]\n",
                         argv[0]);
            return 2;
        }
    }
    if (meshes.empty())
        for (const char* kind : {"grid", "sphere", "cube", "cylinder", "torus", "submeshes", "skinned", "degenerate"})
            meshes.push_back(std::string(kind) + ":10000");

    std::printf("mesh,tool,threads,target,vertices,triangles,analysis_ms,build_ms,hausdorff,rms,flipped,zero_area\n");
    std::vector<std::string> summary;
    try {
        for (const auto& argument : meshes) {
            NamedMesh named = LoadMeshArgument(argument);
            const Sindrel::MeshChannels& mesh = named.mesh;
            const std::size_t n = mesh.vertices.size();
            TriangleSoup reference{mesh.vertices, ConcatenatedIndices(mesh)};
            std::vector<std::size_t> matchedTriangles(levels.size(), 0);
            std::vector<SurfaceMetrics> ourMetrics(levels.size());

            for (int threads : threadCounts) {
                engine::JobSystem::SetWorkerCount(threads);
                int shownThreads = engine::JobSystem::WorkerCount();
                auto t0 = Clock::now();
                Sindrel::CollapseOrder order = Sindrel::ComputeCollapseOrder(AnalysisInputOf(mesh));
                Sindrel::SimplifiedMeshBuilder builder(mesh, std::move(order));
                double analysisMs = Ms(t0, Clock::now());
                double total = analysisMs;
                for (std::size_t l = 0; l < levels.size(); ++l) {
                    auto target = static_cast<std::int32_t>(static_cast<double>(n) * levels[l] + 0.5);
                    auto b0 = Clock::now();
                    const Sindrel::MeshView* view = builder.Build(target);
                    double buildMs = Ms(b0, Clock::now());
                    total += buildMs;
                    if (!view) continue;
                    TriangleSoup ours{view->vertices, ConcatenatedIndices(*view)};
                    matchedTriangles[l] = ours.indices.size() / 3;
                    // Metrics do not depend on the thread count: compute them once.
                    if (threads == threadCounts.front()) ourMetrics[l] = CompareSurfaces(reference, ours, samples);
                    Row(named.name, "ours", shownThreads, static_cast<std::size_t>(target), view->vertices.size(),
                        matchedTriangles[l], analysisMs, buildMs, ourMetrics[l]);
                }
                summary.push_back("# " + named.name + " ours threads=" + std::to_string(shownThreads) +
                                  " analysis+" + std::to_string(levels.size()) + " builds ms=" + std::to_string(total));
            }

            double meshoptTotal = 0, worstRatio = 0;
            for (std::size_t l = 0; l < levels.size(); ++l) {
                if (matchedTriangles[l] == 0) continue;
                auto m0 = Clock::now();
                std::vector<std::uint32_t> out = MeshoptSimplify(mesh, reference.indices, matchedTriangles[l]);
                double ms = Ms(m0, Clock::now());
                meshoptTotal += ms;
                TriangleSoup theirs{mesh.vertices, out};
                SurfaceMetrics metrics = CompareSurfaces(reference, theirs, samples);
                // Below 1e-6 of the diagonal both are exact up to rounding; a ratio says nothing.
                if (metrics.hausdorff > 1e-6) worstRatio = std::max(worstRatio, ourMetrics[l].hausdorff / metrics.hausdorff);
                Row(named.name, "meshopt", 1, matchedTriangles[l] * 3, CountReferencedVertices(out, n), out.size() / 3, 0,
                    ms, metrics);
            }
            summary.push_back("# " + named.name + " meshopt " + std::to_string(levels.size()) +
                              " calls ms=" + std::to_string(meshoptTotal) +
                              "; worst hausdorff ratio ours/meshopt=" + std::to_string(worstRatio));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simplify-compare: %s\n", e.what());
        return 1;
    }
    for (const auto& line : summary) std::printf("%s\n", line.c_str());
    return 0;
}
