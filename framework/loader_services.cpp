/*
 * Supplies the loader's entries for the host services and gives the loader its way to run routines
 * on Main. Both functions only store callbacks and the resolver; the loader itself starts when
 * gameManagerStart is called.
 */
#include "framework/loader_services.h"

#include "engine/assets/asset_bundle.h"
#include "framework/game_manager.h"
#include "framework/main_host.h"
#include "framework/message_center.h"
#include "framework/registry_asset_resolver.h"

namespace HallFramework {

LoaderServices LoaderHostServices() {
    LoaderServices services;
    services.gameManagerStart = [] { TALMOREX_GameManager::Start(); };
    services.dealMessage = [] { TALMOREX_MessageCenter::DealMessage(); };
    services.unloadUnusedAssets = [] { engine::Resources::UnloadUnusedAssets(); };
    return services;
}

void ConnectLoaderToEngine() {
    engine::SetDefaultAssetResolver(&RegistryAssetResolver::Instance());
    TALMOREX_GameManager::routineHost = [](engine::Routine routine) {
        // Looked up at each call, so connecting can come before Main exists; only running a
        // routine needs it.
        Main* main = Main::Inst.get();
        if (!main) throw std::logic_error("the archive loader runs its routines on Main, which does not exist");
        return main->StartRoutine(std::move(routine));
    };
}

}  // namespace HallFramework
