/*
 * Translates between asset references and loaded objects: Resolve goes through the resource
 * manager's loading path, and Identify searches the registered archives the other way round.
 */
#include "framework/registry_asset_resolver.h"

#include "framework/resource_manager.h"

namespace HallFramework {

engine::Ref<engine::Object> RegistryAssetResolver::Resolve(const engine::AssetRef& ref) {
    return engine::Ref<engine::Object>(TALMOREX_ResourceManager::LoadAsset(ref.archive, ref.asset));
}

std::optional<engine::AssetRef> RegistryAssetResolver::Identify(const engine::Object& obj) const {
    // Common archives are searched first, so an object found in both sets is named by its common
    // archive.
    for (const auto* set : {&TALMOREX_ResourceManager::CommonBundles, &TALMOREX_ResourceManager::GameBundles}) {
        for (const auto& [name, bundle] : *set) {
            if (!bundle) continue;
            if (auto entry = bundle->EntryOf(&obj)) return engine::AssetRef{name, *entry};
        }
    }
    return std::nullopt;
}

RegistryAssetResolver& RegistryAssetResolver::Instance() {
    static RegistryAssetResolver resolver;
    return resolver;
}

}  // namespace HallFramework
