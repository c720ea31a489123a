// Cold boot (a fresh data folder: the budgeted, checked and synced release, then the hall's
// loading) against a warm boot (the marker matches: loading only), both until the hall's scripts
// would start, with frames paced at the hall's 30 per second as the executable paces them.
// Counter cold_boot_ratio: time cold / time warm, measured in the same run; on the sample
// package and on a package of 300 small archives.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/boot/random_package.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "framework/app_info.h"
#include "framework/archive_release.h"
#include "framework/encryption_file.h"
#include "framework/formats/file_io.h"
#include "framework/game_manager.h"
#include "framework/resource_manager.h"
#include "framework/util.h"

namespace fs = std::filesystem;
using namespace HallFramework;
using Clock = std::chrono::steady_clock;

namespace {

class RoutineHost : public engine::Behaviour {};

// Made before the remover below, so it is still there when the remover runs at exit.
const fs::path kRoot = fs::temp_directory_path() / ("bench_cold_boot_" + std::to_string(::getpid()));
const fs::path& Root() { return kRoot; }

struct RemoveAtExit {
    ~RemoveAtExit() {
        std::error_code ec;
        fs::remove_all(kRoot, ec);
    }
} removeAtExit;

// 300 archives of one 4 KiB file each, packed and protected like the sample hall.
fs::path ManyFilesPackage() {
    static const fs::path package =
        bench::PackRandomArchives(Root() / "src300", Root() / "package300", 300, 4096, 1000, 7);
    return package;
}

// One start of the host over `package`, until the scripts would start; answers its real time.
double BootSeconds(const fs::path& package, bool cold) {
    const fs::path data = Root() / "persistent";
    if (cold) fs::remove_all(data);
    // Untimed: the release's one sync flushes the whole file system, so data other processes
    // left dirty (the machine's other builds) is flushed first; what stays is the boot's own.
    SyncFileSystemOf(fs::temp_directory_path());
    engine::Application::set_streamingAssetsPath(package.string());
    engine::Application::set_persistentDataPath(data.string());
    Util::RecomputePaths();
    AppInfo::InPackGameName = PackedGamesIn(package);
    TALMOREX_GameManager::ResetForTests();
    TALMOREX_ResourceManager::ResetForTests();
    engine::Resources::ResetForTests();
    engine::Player::ResetForTests();
    auto host = engine::GameObject::Create("Main");
    auto* behaviour = host->AddComponent<RoutineHost>();
    TALMOREX_GameManager::routineHost = [behaviour](engine::Routine r) {
        return behaviour->StartRoutine(std::move(r));
    };
    bool started = false;
    TALMOREX_GameManager::startScripts = [&] { started = true; };
    TALMOREX_ResourceManager::scriptBundleSink = [](const std::string&, const TALMOREX_ResourceManager::Bundle& b,
                                                    bool) { b->Unload(true); };

    const auto begin = Clock::now();
    const auto frame = std::chrono::microseconds(1000000 / 30);
    auto due = begin;
    TALMOREX_GameManager::Start();
    for (int i = 0; !started && i < 100000; ++i) {
        engine::MainThread::Drain();
        engine::Player::Current().Step(1.0f / 30);
        due += frame;
        std::this_thread::sleep_until(due);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (!started || TALMOREX_GameManager::Inst().releaseFailed()) return -1;
    return seconds;
}

void RunColdAgainstWarm(benchmark::State& state, const fs::path& package) {
    engine::MainThread::Adopt();
    double cold = 0, warm = 0;
    for (auto _ : state) {
        const double c = BootSeconds(package, true);
        const double w = BootSeconds(package, false);
        if (c < 0 || w < 0) {
            state.SkipWithError("boot failed");
            return;
        }
        cold += c;
        warm += w;
    }
    state.counters["cold_boot_ms"] = cold * 1000 / static_cast<double>(state.iterations());
    state.counters["warm_boot_ms"] = warm * 1000 / static_cast<double>(state.iterations());
    state.counters["cold_boot_ratio"] = cold / warm;
}

void BM_ColdBootSample(benchmark::State& state) { RunColdAgainstWarm(state, SAMPLE_PACKAGE); }
void BM_ColdBoot300Files(benchmark::State& state) { RunColdAgainstWarm(state, ManyFilesPackage()); }

}  // namespace

BENCHMARK(BM_ColdBootSample)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdBoot300Files)->Unit(benchmark::kMillisecond)->Iterations(3);
