#include "app/host_setup.h"

#include "devtools/debug_view.h"
#include "devtools/debugger_bindings.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_types.h"
#include "framework/game_manager.h"
#include "framework/host_services.h"
#include "framework/launch.h"
#include "framework/loader_services.h"
#include "framework/on_reset_image_in_user_path.h"
#include "mesh/mesh_simplify_binding.h"
#include "net/script_bindings.h"
#include "platform/client.h"
#include "scripting/loader_bindings.h"
#include "scripting/lua_binder.h"
#include "scripting/manual_wrap.h"
#include "scripting/script_components.h"
#include "ui/ui_registration.h"

namespace app {

namespace {
bool g_startScriptFailed = false;
}

void SetUpHost(const Options& options) {
    // Scene data names these types, so they come before the first scene.
    hall::RegisterBootTypes();
    HallFramework::RegisterOnResetImageInUserPathType();
    engine::ui::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    hall::Launch::isAnimator = [](engine::Component& c) { return dynamic_cast<engine::Animator*>(&c) != nullptr; };
    hall::RegisterPlatformTypes();
    hall::RegisterScriptHostTypes();
    hall::RegisterScriptComponentTypes();
    hall::RegisterHallUiTypes();
    hall::RegisterDebuggerTypes();
    // The console can re-point servers, fake payments and run any script: off unless asked for.
    Assets::Common::Tool::DebugView::SetEnabledBySetting(options.devConsole);
    Assets::Common::Tool::DebugView::reloadActiveScene = [] {
        const engine::Scene active = engine::SceneManager::GetActiveScene();
        if (active.IsValid()) engine::SceneManager::LoadScene(active.name);
    };

    HallFramework::InstallHostServices({
        .platform = hall::PlatformHostServices(),
        .loader = HallFramework::LoaderHostServices(),
        .scripts = hall::ScriptHostServices(),
    });
    HallFramework::ConnectLoaderToEngine();
    hall::ConnectLoaderToScriptHost();
    // A start script that fails ends the run once its error is logged: a hall without its scripts
    // is no hall. --keep-running keeps it up for the developer console.
    g_startScriptFailed = false;
    HallFramework::TALMOREX_GameManager::startScripts = [start = HallFramework::TALMOREX_GameManager::startScripts,
                                                         keep = options.keepRunning] {
        try {
            start();
        } catch (...) {
            g_startScriptFailed = true;
            if (!keep) engine::Application::Quit(1);
            throw;  // the loader logs it
        }
    };

    // The script API: each library adds its classes to the binder's steps.
    hall::AddPlatformScriptClasses();
    hall::RegisterLoaderBindings();
    hall::AddScriptComponentClasses();
    hall::InstallManualWrap();
    hall::LuaBinder::Add(hall::BindStep::GlobalClasses, hall::RegisterDebuggerBindings);
    hall::LuaBinder::Add(hall::BindStep::GlobalClasses, Sindrel::RegisterMeshSimplifier);
    IO::RegisterScriptClasses();
    hall::RegisterHallUiBindings();
}

bool StartScriptFailed() { return g_startScriptFailed; }

}  // namespace app
