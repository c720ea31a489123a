// simplify-compare: simplifies meshes with our collapse-order simplifier and with
// meshoptimizer at matched triangle budgets and prints one CSV row per run.
//
//   simplify-compare [--mesh KIND:VERTICES | --mesh FILE]... [--levels F,F,...]
//                    [--threads N,N,...] [--samples N]
//
// KIND is grid, sphere, cube, cylinder, torus, submeshes, skinned or degenerate. Threads 0
// means all hardware threads; meshoptimizer always runs on one. Sub-meshes are concatenated
// into one index buffer for meshoptimizer, with split vertices merged by position.
//
// A level of ours that comes out empty or short of its budget, or an empty meshoptimizer result,
// is a failure: the tool lists them and exits with status 3. A file without triangles is
// refused (status 1).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "engine/jobs/job_system.h"
#include "mesh_checks.h"
#include "mesh_file.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"
#include "surface_metrics.h"

using namespace simplify_compare;

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Cuts at commas and drops empty parts, so "0.5,,0.25," gives two strings and an empty argument
// gives none.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

// A colon alone does not make a procedural mesh: a slash or a dot anywhere marks the argument as a
// path. "grid:10000" becomes kind grid with 10000 vertices, while "C:/data/part.obj" goes to the
// file loader. A count that is not a number makes std::stoi throw, which main reports with status
// 1.
NamedMesh LoadMeshArgument(const std::string& argument) {
    auto colon = argument.find(':');
    if (colon != std::string::npos && argument.find('/') == std::string::npos &&
        argument.find('.') == std::string::npos)
        return MakeProcedural(argument.substr(0, colon), std::stoi(argument.substr(colon + 1)));
    std::string name = argument.substr(argument.find_last_of('/') + 1);
    return {name, LoadMeshFile(argument)};
}

// What the checks found for one row. The meaning of reached depends on the tool: a vertex budget
// for ours, a triangle budget for meshoptimizer.
struct Outcome {
    std::size_t openEdges = 0;
    bool reached = false;
};

// Prints one CSV line whose 14 fields must stay in the order of the header that main prints.
void Row(const std::string& mesh, const char* tool, int threads, std::size_t target, std::size_t vertices,
         std::size_t triangles, double analysisMs, double buildMs, const SurfaceMetrics& m, const Outcome& o) {
    std::printf("%s,%s,%d,%zu,%zu,%zu,%.3f,%.3f,%.6g,%.6g,%lld,%lld,%zu,%d\n", mesh.c_str(), tool, threads, target,
                vertices, triangles, analysisMs, buildMs, m.hausdorff, m.rms, static_cast<long long>(m.flipped),
                static_cast<long long>(m.zeroArea), o.openEdges, o.reached ? 1 : 0);
    std::fflush(stdout);
}

}  // namespace

// For each mesh our simplifier runs first, at every thread count and level, and records how many
// triangles each level kept. meshoptimizer then gets those counts as its targets, so the second
// loop depends on the first. CSV rows go out as they are made; the '#' lines follow once all
// meshes are done. An unknown option or a missing value ends with status 2.
int main(int argc, char** argv) {
    std::vector<std::string> meshes;
    std::vector<double> levels{0.5, 0.25, 0.125, 0.0625, 0.03125};
    std::vector<int> threadCounts{1, 0};
    int samples = 50000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option.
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
            // Given levels replace the defaults, and a repeated option replaces the earlier list;
            // --mesh adds up instead.
            levels.clear();
            for (const auto& f : Split(value())) levels.push_back(std::stod(f));
        } else if (arg == "--threads") {
            threadCounts.clear();
            for (const auto& t : Split(value())) threadCounts.push_back(std::stoi(t));
        } else if (arg == "--samples") {
            samples = std::stoi(value());
        } else {
            std::fprintf(stderr,
                         "usage: %s [--mesh KIND:VERTICES|FILE]... [--levels F,...] [--threads N,...] [--samples N]\n",
                         argv[0]);
            return 2;
        }
    }
    if (meshes.empty())
        for (const char* kind : {"grid", "sphere", "cube", "cylinder", "torus", "submeshes", "skinned", "degenerate"})
            meshes.push_back(std::string(kind) + ":10000");

    std::printf(
        "mesh,tool,threads,target,vertices,triangles,analysis_ms,build_ms,hausdorff,rms,flipped,zero_area,open_edges,"
        "reached\n");
    std::vector<std::string> summary, notes, failures;
    try {
        for (const auto& argument : meshes) {
            NamedMesh named = LoadMeshArgument(argument);
            const Sindrel::MeshChannels& mesh = named.mesh;
            const std::size_t n = mesh.vertices.size();
            // The unsimplified mesh with all sub-meshes in one index list; both tools are measured
            // against it.
            TriangleSoup reference{mesh.vertices, ConcatenatedIndices(mesh)};
            const std::vector<std::uint32_t> welded = WeldedByPosition(mesh, reference.indices);
            // Taken from the input mesh: it sets how far below its target a build may land and
            // still count as reached.
            const std::size_t largestGroup = LargestCoincidentGroup(mesh.vertices, reference.indices);
            // Triangles our build kept per level, later the targets for meshoptimizer. Each thread
            // count writes the same entries; one that stays 0 makes the meshoptimizer loop skip
            // that level.
            std::vector<std::size_t> matchedTriangles(levels.size(), 0);
            std::vector<SurfaceMetrics> ourMetrics(levels.size());
            std::vector<Outcome> ourOutcomes(levels.size());

            for (int threads : threadCounts) {
                // Must come before the analysis, so that the timed work runs with this setting.
                // The count is read back so that a 0 from the command line does not end up in the
                // row.
                engine::JobSystem::SetWorkerCount(threads);
                int shownThreads = engine::JobSystem::WorkerCount();
                auto t0 = Clock::now();
                // The analysis runs once per thread count, and all levels build from its order.
                // Its time is therefore repeated in each row of that run but counted once in
                // total.
                Sindrel::CollapseOrder order = Sindrel::ComputeCollapseOrder(AnalysisInputOf(mesh));
                Sindrel::SimplifiedMeshBuilder builder(mesh, std::move(order));
                double analysisMs = Ms(t0, Clock::now());
                double total = analysisMs;
                for (std::size_t l = 0; l < levels.size(); ++l) {
                    // Adding 0.5 before the cast rounds to nearest: 10000 vertices at 0.03125 give
                    // 312.5, so the target is 313.
                    auto target = static_cast<std::int32_t>(static_cast<double>(n) * levels[l] + 0.5);
                    auto b0 = Clock::now();
                    const Sindrel::MeshView* view = builder.Build(target);
                    // Read before the metrics below, which would otherwise be charged to the
                    // build.
                    double buildMs = Ms(b0, Clock::now());
                    total += buildMs;
                    const std::string level = named.name + " at " + std::to_string(levels[l]);
                    if (!view) {
                        if (threads == threadCounts.front()) failures.push_back(level + ": ours built nothing");
                        continue;
                    }
                    TriangleSoup ours{view->vertices, ConcatenatedIndices(*view)};
                    matchedTriangles[l] = ours.indices.size() / 3;
                    // Metrics and checks do not depend on the thread count: compute them once.
                    if (threads == threadCounts.front()) {
                        if (!ours.indices.empty()) ourMetrics[l] = CompareSurfaces(reference, ours, samples);
                        ourOutcomes[l] = {
                            OpenEdgesByPosition(ours.positions, ours.indices),
                            ReachedVertexBudget(static_cast<std::size_t>(target), view->vertices.size(), largestGroup)};
                        if (!ourOutcomes[l].reached)
                            failures.push_back(level + ": ours kept " + std::to_string(view->vertices.size()) + " of " +
                                               std::to_string(target) + " vertices");
                    }
                    // Runs at other thread counts print their own times and sizes next to the
                    // metrics of the first one.
                    Row(named.name, "ours", shownThreads, static_cast<std::size_t>(target), view->vertices.size(),
                        matchedTriangles[l], analysisMs, buildMs, ourMetrics[l], ourOutcomes[l]);
                }
                summary.push_back("# " + named.name + " ours threads=" + std::to_string(shownThreads) + " analysis+" +
                                  std::to_string(levels.size()) + " builds ms=" + std::to_string(total));
            }

            // worstRatio is the largest quotient of our Hausdorff distance over meshoptimizer's:
            // 0.002 against 0.001 gives 2, and above 1 ours strays further from the input. It
            // stays 0 when no level qualifies.
            double meshoptTotal = 0, worstRatio = 0;
            for (std::size_t l = 0; l < levels.size(); ++l) {
                if (matchedTriangles[l] == 0) continue;
                auto m0 = Clock::now();
                std::vector<std::uint32_t> out = MeshoptSimplify(mesh, welded, matchedTriangles[l]);
                double ms = Ms(m0, Clock::now());
                meshoptTotal += ms;
                // The result is only indices, which still point into the input's vertices. That is
                // why the row counts referenced vertices instead of taking the size of the array.
                TriangleSoup theirs{mesh.vertices, out};
                SurfaceMetrics metrics;
                if (!out.empty()) metrics = CompareSurfaces(reference, theirs, samples);
                Outcome outcome{OpenEdgesByPosition(theirs.positions, theirs.indices),
                                ReachedTriangleBudget(matchedTriangles[l], out.size() / 3)};
                const std::string level = named.name + " at " + std::to_string(levels[l]);
                // An empty reference compares nothing; one that stopped short (meshoptimizer keeps
                // what it cannot collapse without flips) is shown but not compared.
                if (out.empty()) failures.push_back(level + ": meshopt built nothing");
                if (!outcome.reached && !out.empty())
                    notes.push_back(level + ": meshopt stopped at " + std::to_string(out.size() / 3) + " of " +
                                    std::to_string(matchedTriangles[l]) + " triangles");
                // Below 1e-6 of the diagonal both are exact up to rounding; a ratio says nothing.
                if (outcome.reached && metrics.hausdorff > 1e-6)
                    worstRatio = std::max(worstRatio, ourMetrics[l].hausdorff / metrics.hausdorff);
                // The target column holds an index count here, 3600 for 1200 triangles, while our
                // rows hold a vertex count. The analysis time is 0 because the whole call is timed
                // as the build.
                Row(named.name, "meshopt", 1, matchedTriangles[l] * 3, CountReferencedVertices(out, n), out.size() / 3,
                    0, ms, metrics, outcome);
            }
            summary.push_back("# " + named.name + " meshopt " + std::to_string(levels.size()) +
                              " calls ms=" + std::to_string(meshoptTotal) +
                              "; worst hausdorff ratio ours/meshopt=" + std::to_string(worstRatio));
        }
    } catch (const std::exception& e) {
        // An exception drops the remaining meshes and the collected '#' lines; rows already
        // printed remain.
        std::fprintf(stderr, "simplify-compare: %s\n", e.what());
        return 1;
    }
    for (const auto& line : summary) std::printf("%s\n", line.c_str());
    for (const auto& line : notes) std::printf("# note: %s\n", line.c_str());
    for (const auto& line : failures) std::printf("# failure: %s\n", line.c_str());
    if (!failures.empty()) {
        std::fprintf(stderr, "simplify-compare: %zu level(s) empty or short of their budget\n", failures.size());
        return 3;
    }
    return 0;
}
