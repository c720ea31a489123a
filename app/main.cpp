// talmorex-hall: boots the first scene headless and runs frames at the target frame rate.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/first_scene.h"
#include "app/frame_pacer.h"
#include "app/options.h"
#include "engine/assets/zip_open_job.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/device/activity.h"
#include "engine/device/player_prefs.h"
#include "framework/app_const.h"
#include "framework/host_options.h"
#include "framework/launch.h"
#include "framework/app_info.h"
#include "framework/archive_release.h"
#include "framework/loader_seams.h"
#include "framework/ui_seams.h"
#include "scripting/loader_bindings.h"
#include "framework/util.h"
#include "platform/android_sdk_manager.h"
#include "platform/client.h"
#include "scripting/lua_manager.h"
#include "devtools/debugger_bindings.h"
#include "mesh/mesh_simplify_binding.h"
#include "net/launcher.h"
#include "net/script_bindings.h"
#include "scripting/lua_binder.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
    engine::Application::SignalStop();  // long drains end their frame early
}

std::string InstallFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path().string() : exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        if (error.empty()) {
            std::printf("%s\n", app::Usage().c_str());
            return 0;
        }
        std::fprintf(stderr, "talmorex-hall: %s\n%s\n", error.c_str(), app::Usage().c_str());
        return 2;
    }

    std::error_code ec;
    std::filesystem::create_directories(options->dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "talmorex-hall: cannot create the data folder %s: %s\n", options->dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    engine::MainThread::Adopt();
    engine::Debug::SetEchoToStderr(true);
    using engine::Application;
    Application::set_dataPath(InstallFolder());
    Application::set_persistentDataPath(std::filesystem::absolute(options->dataDir).string());
    Application::set_streamingAssetsPath(std::filesystem::absolute(options->packageDir).string());
    Application::set_platform(*Application::ParsePlatform(options->platform));
    Application::set_isPlaying(true);
    HallFramework::TALMOREX_AppConst::ComputeFolders();
    HallFramework::Util::RecomputePaths();
    HallFramework::HostOptions::scriptsFolder = options->scriptsDir;
    engine::PlayerPrefs::SetDefaultFolder(Application::persistentDataPath());

    hall::RegisterBootTypes();
    hall::RegisterPlatformTypes();
    hall::RegisterPlatformSeams();
    HallFramework::RegisterLoaderSeams();
    hall::RegisterUiSeams();
    hall::RegisterScriptHostSeams();
    hall::RegisterLoaderBindings();
    hall::RegisterScriptHostTypes();
    hall::LuaBinder::Add(hall::BindStep::GlobalClasses, hall::RegisterDebuggerBindings);
    hall::LuaBinder::Add(hall::BindStep::GlobalClasses, Sindrel::RegisterMeshSimplifier);
    IO::RegisterScriptClasses();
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
    for (long frame = 0; !options->frames || frame < *options->frames; ++frame) {
        int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate()
                                                     : HallFramework::TALMOREX_AppConst::GameFrameRate;
        player.Step(pacer.WaitForNextFrame(fps));
        if (g_stop || Application::quitRequested()) break;
    }
    // Sessions end before the engine does: nothing may post to a queue that is gone.
    IO::ShutdownSessions(std::chrono::seconds(2));
    // Let go of the activity while the engine is whole: its answer thread stops here, not at exit.
    hall::AndroidSDKManager::m_JavaActivity.Dispose();
    engine::SetCurrentActivity(nullptr);
    engine::PlayerPrefs::Close();
    engine::ZipOpenJob::StopAll();  // an archive worker must not report to a main thread that is gone
    return Application::exitCode();
}
