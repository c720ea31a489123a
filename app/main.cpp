// talmorex-hall: boots the first scene and runs frames at the target frame rate, drawing them
// headless (the default) or into a window.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/audio_setup.h"
#include "app/display.h"
#include "app/first_scene.h"
#include "app/frame_pacer.h"
#include "app/host_setup.h"
#include "app/options.h"
#include "app/preflight.h"
#include "app/scripted_input.h"
#include "app/stderr_log.h"
#include "engine/assets/zip_open_job.h"
#include "engine/core/application.h"
#include "engine/core/background_work.h"
#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/device/activity.h"
#include "engine/device/player_prefs.h"
#include "framework/app_const.h"
#include "framework/app_info.h"
#include "framework/archive_release.h"
#include "framework/game_manager.h"
#include "framework/host_options.h"
#include "framework/util.h"
#include "net/launcher.h"
#include "platform/android_sdk_manager.h"
#include "platform/client.h"
#include "scripting/lua_manager.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
    engine::Application::SignalStop();  // long drains end their frame early
}

}  // namespace

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseOptions(argc, argv);
    switch (parsed.outcome) {
        case app::ParseOutcome::Help: std::printf("%s", app::Help().c_str()); return 0;
        case app::ParseOutcome::Version: std::printf("talmorex-hall %s\n", HALL_VERSION); return 0;
        case app::ParseOutcome::Error:
            std::fprintf(stderr, "talmorex-hall: %s\n%s\n", parsed.error.c_str(), app::Usage().c_str());
            return 2;
        case app::ParseOutcome::Run: break;
    }
    const app::Options* options = &parsed.options;

    if (const std::string problem = app::CheckFolders(*options); !problem.empty()) {
        std::fprintf(stderr, "talmorex-hall: %s\n", problem.c_str());
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(options->dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "talmorex-hall: cannot create the data folder %s: %s\n", options->dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    engine::MainThread::Adopt();
    // stderr shows what the options ask for; outLog.txt keeps every line whatever they say.
    if (!options->quiet) app::EchoLogToStderr(options->logLevel);
    using engine::Application;
    Application::set_dataPath(app::ExecutableFolder().string());
    Application::set_persistentDataPath(std::filesystem::absolute(options->dataDir).string());
    Application::set_streamingAssetsPath(std::filesystem::absolute(options->packageDir).string());
    Application::set_platform(*Application::ParsePlatform(options->platform));
    Application::set_isPlaying(true);
    HallFramework::TALMOREX_AppConst::ComputeFolders();
    HallFramework::Util::RecomputePaths();
    HallFramework::HostOptions::scriptsFolder = options->scriptsDir;
    HallFramework::HostOptions::releaseAgain = options->fresh;
    engine::PlayerPrefs::SetDefaultFolder(Application::persistentDataPath());

    try {
        app::SetUpHost(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talmorex-hall: %s\n", e.what());
        return 1;
    }
    // The desktop build carries the games its package folder holds.
    if (HallFramework::AppInfo::InPackGameName.empty()) {
        HallFramework::AppInfo::InPackGameName = HallFramework::PackedGamesIn(Application::streamingAssetsPath());
    }
    // Developer mode: the scripts come unpacked from a folder; the archives load as always.
    if (!HallFramework::HostOptions::scriptsFolder.empty()) {
        HallFramework::TALMOREX_AppConst::LuaBundleMode = false;
        HallFramework::TALMOREX_AppConst::ClientLuaRoot =
            std::filesystem::absolute(HallFramework::HostOptions::scriptsFolder).string();
    }
    // The drawing target first: the window decides the screen size the first scene sees.
    app::Display display(*options);
    if (std::string error; !app::StartAudio(*options, error)) {
        std::fprintf(stderr, "talmorex-hall: %s\n", error.c_str());
        return 1;
    }
    long framesDone = 0;
    if (options->fixedStep) {
        // Repeatable runs: every clock the scripts can read advances by the fixed step per frame.
        const double step = *options->fixedStep;
        engine::Time::SetRealtimeClock([&framesDone, step] { return static_cast<double>(framesDone) * step; });
    }
    try {
        app::LoadFirstScene(Application::dataPath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talmorex-hall: cannot load the first scene: %s\n", e.what());
        return 1;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    app::FramePacer pacer;
    engine::Player& player = engine::Player::Current();
    std::optional<long> lastFrame = options->frames;
    if (!lastFrame && options->snapshotFrame) lastFrame = options->snapshotFrame;
    for (long frame = 0; !lastFrame || frame < *lastFrame; ++frame) {
        if (!display.PumpEvents()) break;
        int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate()
                                                     : HallFramework::TALMOREX_AppConst::GameFrameRate;
        float delta = 0;
        if (options->fixedStep) {
            // A window still shows frames at their pace; headless runs go as fast as they draw.
            if (options->window) pacer.WaitForNextFrame(fps);
            delta = *options->fixedStep;
            // Repeatable: work started on other threads is done before the next frame looks.
            if (!engine::BackgroundWork::WaitIdle(30))
                engine::Debug::LogWarning("background work still running after 30 s; the frame goes on");
        } else {
            delta = pacer.WaitForNextFrame(fps);
        }
        app::InjectScriptedInput(*options, frame + 1);
        player.Step(delta);
        framesDone = frame + 1;
        display.FrameDone(framesDone);
        if (g_stop || Application::quitRequested()) break;
    }
    const bool snapshotWritten = display.Finish();
    app::StopAudio();
    // Sessions end before the engine does: nothing may post to a queue that is gone.
    IO::ShutdownSessions(std::chrono::seconds(2));
    // Let go of the activity while the engine is whole: its answer thread stops here, not at exit.
    hall::AndroidSDKManager::m_JavaActivity.Dispose();
    engine::SetCurrentActivity(nullptr);
    engine::PlayerPrefs::Close();
    engine::ZipOpenJob::StopAll();  // an archive worker must not report to a main thread that is gone
    if (app::StartScriptFailed() && !options->keepRunning) {
        std::fprintf(stderr, "talmorex-hall: the start script failed (its error is logged above and in %s)\n",
                     HallFramework::Util::logPath().c_str());
    }
    if (!snapshotWritten && Application::exitCode() == 0) return 1;
    return Application::exitCode();
}
