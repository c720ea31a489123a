// Boot of a package of 40 archives of 1 MB each: the release into a fresh data folder alone, and
// release plus batched loading until the scripts would start, beside a baseline that copies the
// same files with std::filesystem::copy_file. Peak memory (max RSS) is reported as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "bench/boot/random_package.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "framework/app_info.h"
#include "framework/archive_release.h"
#include "framework/encryption_file.h"
#include "framework/game_manager.h"
#include "framework/resource_manager.h"
#include "framework/util.h"

namespace fs = std::filesystem;
using namespace HallFramework;

namespace {

constexpr int kArchives = 40;
// 1048576 bytes, so one iteration is credited with 40 times that, 41943040 bytes.
constexpr std::size_t kArchiveBytes = 1 << 20;

// Adds nothing to Behaviour; it exists so a component on the "Main" object can run the routines
// the game manager starts.
class RoutineHost : public engine::Behaviour {};

// The process id in the name keeps runs going on at the same time out of each other's folders.
const fs::path& Root() {
    static const fs::path root = fs::temp_directory_path() / ("bench_boot_" + std::to_string(::getpid()));
    return root;
}

// The package: 40 sub-folders of 1 MB of incompressible bytes, packed and protected.
const fs::path& Package() {
    // Packed on the first call and reused afterwards. Callers ask for it before their timed loop,
    // so packing is not measured. The fixed seed 42 gives the same bytes in each run, in folders
    // hall_part100 to hall_part139.
    static const fs::path package =
        bench::PackRandomArchives(Root() / "src", Root() / "package", kArchives, kArchiveBytes, 100, 42);
    return package;
}

struct RemoveAtExit {
    ~RemoveAtExit() {
        std::error_code ec;
        fs::remove_all(Root(), ec);
    }
} removeAtExit;

// Called with timing paused. The baseline depends on it: fs::copy_file throws when the target
// already exists.
void FreshData() {
    fs::remove_all(Root() / "data");
    fs::create_directories(Root() / "data");
}

void SetCounters(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the division. It is the peak of the whole process and
    // never falls, so a benchmark that runs later reports at least the peak of those before it.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(state.iterations() * kArchives * static_cast<std::int64_t>(kArchiveBytes));
}

void BM_PlainCopyBaseline(benchmark::State& state) {
    const fs::path package = Package();
    for (auto _ : state) {
        state.PauseTiming();
        FreshData();
        state.ResumeTiming();
        for (const auto& entry : fs::directory_iterator(package)) {
            if (entry.is_regular_file()) fs::copy_file(entry.path(), Root() / "data" / entry.path().filename());
        }
    }
    SetCounters(state);
}

void BM_Release(benchmark::State& state) {
    const fs::path package = Package();
    for (auto _ : state) {
        state.PauseTiming();
        FreshData();
        state.ResumeTiming();
        ArchiveRelease release(package, Root() / "data", {});
        release.RunToEnd();
        if (release.Failed()) state.SkipWithError("release failed");
    }
    SetCounters(state);
}

void BM_ReleaseAndLoadUntilScriptsStart(benchmark::State& state) {
    engine::MainThread::Adopt();
    // Both paths are set before RecomputePaths so that it works from this benchmark's folders.
    engine::Application::set_streamingAssetsPath(Package().string());
    engine::Application::set_persistentDataPath((Root() / "persistent").string());
    Util::RecomputePaths();
    for (auto _ : state) {
        state.PauseTiming();
        // Without the old data folder and the earlier managers' state, each iteration boots as if
        // for the first time.
        fs::remove_all(Root() / "persistent");
        TALMOREX_GameManager::ResetForTests();
        TALMOREX_ResourceManager::ResetForTests();
        engine::Player::ResetForTests();
        auto host = engine::GameObject::Create("Main");
        auto* behaviour = host->AddComponent<RoutineHost>();
        TALMOREX_GameManager::routineHost = [behaviour](engine::Routine r) {
            return behaviour->StartRoutine(std::move(r));
        };
        bool started = false;
        // Stands in for starting the scripts: it raises the flag that ends the frame loop, so the
        // timing stops there.
        TALMOREX_GameManager::startScripts = [&] { started = true; };
        state.ResumeTiming();

        TALMOREX_GameManager::Start();
        // Frames are stepped back to back without sleeping, each advancing game time by 1/30 s.
        // The cap ends a boot that never reaches the scripts.
        for (int frame = 0; !started && frame < 100000; ++frame) engine::Player::Current().Step(1.0f / 30);
        // Reaching the scripts with fewer than 40 bundles counts as a failure too, so a boot that
        // skipped archives cannot pass for a fast one.
        if (!started || TALMOREX_ResourceManager::CommonBundles.size() != kArchives) state.SkipWithError("boot failed");
    }
    SetCounters(state);
}

}  // namespace

BENCHMARK(BM_PlainCopyBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Release)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReleaseAndLoadUntilScriptsStart)->Unit(benchmark::kMillisecond)->Iterations(5);
