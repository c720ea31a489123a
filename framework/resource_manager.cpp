/*
 * Keeps opened asset archives and the assets loaded from them in two parallel sets, common and
 * game, so one set can be dropped while the other stays. AddBundle files an archive under a
 * lower-case key; LoadAsset and LoadAssetAsync look in the cache, then in the named archive, then
 * in archives whose name carries a module prefix, and LoadTemplate builds an object from what
 * LoadAsset finds. Unloading can destroy cached objects, so lookups check that an entry is still
 * alive. The maps are static and no lock is taken here, so calls must come from one thread at a
 * time.
 */
#include "framework/resource_manager.h"

#include "engine/assets/asset_names.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "framework/app_const.h"
#include "framework/app_info.h"
#include "framework/util.h"

namespace HallFramework {

using engine::AssetType;

// Keys are lower-case names without the extension, as AddBundle makes them, so two names that
// differ only in case share one entry.
std::unordered_map<std::string, TALMOREX_ResourceManager::Bundle> TALMOREX_ResourceManager::CommonBundles;
std::unordered_map<std::string, TALMOREX_ResourceManager::Bundle> TALMOREX_ResourceManager::GameBundles;
// Keyed by archive and asset name, without the type: a pair asked for as a second type does not
// displace the first live entry.
TALMOREX_ResourceManager::AssetMap TALMOREX_ResourceManager::CommonAssets;
TALMOREX_ResourceManager::AssetMap TALMOREX_ResourceManager::GameAssets;
TALMOREX_ResourceManager::AssetMap TALMOREX_ResourceManager::LocalCommonAssets;
TALMOREX_ResourceManager::AssetMap TALMOREX_ResourceManager::LocalGameAssets;
std::set<std::string> TALMOREX_ResourceManager::LoadingCommonBundles;
std::set<std::string> TALMOREX_ResourceManager::LoadingGameBundles;
// Receives the archives whose name ends in "lua". AddBundle passes a null bundle on unchecked, so
// the sink must cope with one.
std::function<void(const std::string&, const TALMOREX_ResourceManager::Bundle&, bool)>
    TALMOREX_ResourceManager::scriptBundleSink;
std::function<void()> TALMOREX_ResourceManager::clearGameScripts;
// Replaceable lookup: "UI" gives 5, and an unlisted name gives -1, which LoadTemplate takes as
// unknown. Case matters, so "ui" gives -1.
std::function<int(const std::string&)> TALMOREX_ResourceManager::layerByName = [](const std::string& name) {
    static const std::map<std::string, int> kBuiltIn = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    const auto it = kBuiltIn.find(name);
    return it == kBuiltIn.end() ? -1 : it->second;
};

namespace {

std::string RemoveAll(std::string s, const std::string& part) {
    // An empty part matches everywhere with nothing to erase, so the loop would never end.
    if (part.empty()) return s;
    // The search resumes at the cut, so a match formed by the removal and starting before it
    // stays: taking "ab" out of "aabb" leaves "ab".
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
    return s;
}

// The alive check is needed because a shared pointer can outlast the engine object behind it once
// its archive is unloaded.
bool Usable(const TALMOREX_ResourceManager::Asset& asset, AssetType type) {
    return asset && asset->alive() && engine::IsAssetOfType(asset.get(), type);
}

// Unload(true) also destroys the objects loaded from each archive, so cached entries for them go
// dead; callers clear the matching cache next.
void UnloadAll(std::unordered_map<std::string, TALMOREX_ResourceManager::Bundle>& bundles) {
    for (auto& [name, bundle] : bundles) {
        if (bundle && bundle->alive()) bundle->Unload(true);
    }
    bundles.clear();
}

// Module "Games" and archive "ui" give "games_ui"; the module part is lower-cased here, the
// archive name is kept as passed.
std::string FallbackName(const std::string& module, const std::string& bundleName) {
    return engine::ToLowerAscii(module) + "_" + bundleName;
}

}  // namespace

std::string TALMOREX_ResourceManager::RegistryName(const std::string& name) {
    // Stripped before lower-casing, so the extension is removed only where its case matches
    // exactly.
    return engine::ToLowerAscii(RemoveAll(name, TALMOREX_AppConst::ExtName));
}

void TALMOREX_ResourceManager::AddBundle(const std::string& name, Bundle bundle, bool isGameModule) {
    const std::string withoutExt = RemoveAll(name, TALMOREX_AppConst::ExtName);
    // Comes before the early returns so that a failed load and a script archive also lose their
    // loading mark.
    RemoveLoadingBundle(withoutExt, isGameModule);
    if (withoutExt.ends_with("lua")) {
        if (scriptBundleSink) {
            scriptBundleSink(withoutExt, bundle, isGameModule);
        } else if (bundle) {
            // With no sink to take it over, the script archive is closed at once instead of being
            // registered.
            bundle->Unload(true);
        }
        return;
    }
    if (!bundle) return;
    const std::string key = engine::ToLowerAscii(withoutExt);
    bundle->set_name(key);
    auto& bundles = isGameModule ? GameBundles : CommonBundles;
    // Makes an empty slot for a new key. The slot != bundle test below keeps re-adding the same
    // archive from closing it.
    auto& slot = bundles[key];
    // A replaced archive would stay open for good; its objects stay usable until swept.
    if (slot && slot != bundle && slot->alive()) slot->Unload(false);
    slot = std::move(bundle);
}

void TALMOREX_ResourceManager::AddLoadingBundle(const std::string& name, bool isGameModule) {
    (isGameModule ? LoadingGameBundles : LoadingCommonBundles).insert(RegistryName(name));
}

void TALMOREX_ResourceManager::RemoveLoadingBundle(const std::string& name, bool isGameModule) {
    (isGameModule ? LoadingGameBundles : LoadingCommonBundles).erase(RegistryName(name));
}

bool TALMOREX_ResourceManager::IsBundleLoading(const std::string& name, bool isGameModule) {
    return (isGameModule ? LoadingGameBundles : LoadingCommonBundles).count(RegistryName(name)) > 0;
}

// The name makes no difference: both sets are emptied.
void TALMOREX_ResourceManager::ClearLoadingBundle(const std::string&) {
    LoadingCommonBundles.clear();
    LoadingGameBundles.clear();
}

void TALMOREX_ResourceManager::UnloadBundle(const std::string& name, bool isGameModule) {
    auto& bundles = isGameModule ? GameBundles : CommonBundles;
    const auto it = bundles.find(RegistryName(name));
    if (it == bundles.end()) return;
    // The asset cache is not touched: entries from this archive die here, and AddObjToAssets
    // replaces them once the archive is registered and loaded from again.
    if (it->second && it->second->alive()) it->second->Unload(true);
    bundles.erase(it);
}

void TALMOREX_ResourceManager::UnloadHallAssetBundles() {
    if (TALMOREX_AppConst::UseResourcesLoad) LocalCommonAssets.clear();
    UnloadAll(CommonBundles);
    // Archives go first, then the cache drops its pointers, and the sweep runs last, when neither
    // map holds an asset any more.
    CommonAssets.clear();
    engine::Resources::UnloadUnusedAssets();
}

void TALMOREX_ResourceManager::UnloadGameAssetBundles() {
    if (TALMOREX_AppConst::UseResourcesLoad) LocalGameAssets.clear();
    UnloadAll(GameBundles);
    GameAssets.clear();
    // Runs before the sweep, so references the hook lets go of are gone by then.
    if (clearGameScripts) clearGameScripts();
    engine::Resources::UnloadUnusedAssets();
}

void TALMOREX_ResourceManager::ReleaseHallAssets() {
    // The archives stay registered, so the next LoadAsset can read the asset from them again.
    CommonAssets.clear();
    engine::Resources::UnloadUnusedAssets();
}

TALMOREX_ResourceManager::Bundle TALMOREX_ResourceManager::LoadAssetBundle(const std::string& bundleName) {
    const std::string key = engine::ToLowerAscii(bundleName);
    // The common set wins when both hold the key. CacheFor keeps the same order, so an asset is
    // cached on the side its archive came from.
    if (auto it = CommonBundles.find(key); it != CommonBundles.end()) return it->second;
    if (auto it = GameBundles.find(key); it != GameBundles.end()) return it->second;
    return nullptr;
}

bool TALMOREX_ResourceManager::AssetBundleLoaded(const std::string& bundleName) {
    return LoadAssetBundle(bundleName) != nullptr;
}

std::string TALMOREX_ResourceManager::GetAssetName(const std::string& assetName) {
    return engine::ReducedAssetName(assetName);
}

TALMOREX_ResourceManager::AssetMap* TALMOREX_ResourceManager::CacheFor(const std::string& bundleName) {
    // Compares the name as given, without lower-casing it; for a name that is not a key there is
    // no cache, so nothing is kept.
    if (CommonBundles.count(bundleName)) return &CommonAssets;
    if (GameBundles.count(bundleName)) return &GameAssets;
    return nullptr;
}

TALMOREX_ResourceManager::Asset TALMOREX_ResourceManager::TryGetObjectFromAssets(const std::string& bundleName,
                                                                                 const std::string& assetName) {
    AssetMap* cache = CacheFor(bundleName);
    if (!cache) return nullptr;
    const auto it = cache->find({bundleName, assetName});
    return it == cache->end() ? nullptr : it->second;
}

void TALMOREX_ResourceManager::AddObjToAssets(const std::string& bundleName, const std::string& assetName, Asset obj) {
    AssetMap* cache = CacheFor(bundleName);
    if (!cache || !obj) return;
    auto& slot = (*cache)[{bundleName, assetName}];
    // A live entry stays; a destroyed one (its archive was unloaded) gives way to the new asset.
    if (!slot || !slot->alive()) slot = std::move(obj);
}

TALMOREX_ResourceManager::Asset TALMOREX_ResourceManager::LoadFrom(const std::string& cacheBundle, const Bundle& bundle,
                                                                   const std::string& assetName, AssetType type) {
    if (!bundle || !bundle->alive()) return nullptr;
    // Loads by the reduced name but caches under the name the caller used, because cache lookups
    // go by that one.
    Asset asset = bundle->LoadAsset(GetAssetName(assetName), type);
    if (!Usable(asset, type)) return nullptr;
    AddObjToAssets(cacheBundle, assetName, asset);
    return asset;
}

TALMOREX_ResourceManager::Asset TALMOREX_ResourceManager::LoadAsset(const std::string& bundleName,
                                                                    const std::string& assetName, AssetType type) {
    // In this mode archives are not consulted at all and the caller gets null.
    if (TALMOREX_AppConst::UseResourcesLoad) return nullptr;
    if (Asset cached = TryGetObjectFromAssets(bundleName, assetName); Usable(cached, type)) return cached;
    if (Asset asset = LoadFrom(bundleName, LoadAssetBundle(bundleName), assetName, type)) return asset;

    auto tryFallback = [&](const std::string& module) -> Asset {
        const std::string fallback = FallbackName(module, bundleName);
        if (Asset cached = TryGetObjectFromAssets(fallback, assetName); Usable(cached, type)) return cached;
        return LoadFrom(fallback, LoadAssetBundle(fallback), assetName, type);
    };
    // For archive "ui" and modules "a" and "b" this tries "a_ui", then "b_ui", then the current
    // module's prefix; the first hit ends the search.
    for (const auto& module : TALMOREX_AppConst::ModuleList) {
        if (Asset asset = tryFallback(module)) return asset;
    }
    return tryFallback(AppInfo::moduleName);
}

std::shared_ptr<engine::Sprite> TALMOREX_ResourceManager::LoadAssetSprite(const std::string& bundleName,
                                                                          const std::string& assetName) {
    return LoadAsset<engine::Sprite>(bundleName, assetName);
}

std::vector<TALMOREX_ResourceManager::Asset> TALMOREX_ResourceManager::LoadAssets(
    const std::string& bundleName, const std::vector<std::string>& assetNameList,
    const std::function<void(const std::vector<Asset>&)>& callback) {
    std::vector<Asset> results;
    results.reserve(assetNameList.size());
    // A miss is kept as null, so results[i] always belongs to assetNameList[i].
    for (const auto& name : assetNameList) results.push_back(LoadAsset(bundleName, name));
    if (callback) callback(results);
    return results;
}

void TALMOREX_ResourceManager::LoadAsyncFrom(const std::string& cacheBundle, const Bundle& bundle,
                                             const std::string& assetName, AssetType type,
                                             std::function<void(const Asset&)> done) {
    // Answers on the spot, so done can run before this call returns.
    if (!bundle || !bundle->alive()) {
        done(nullptr);
        return;
    }
    auto request = bundle->LoadAssetAsync(GetAssetName(assetName), type);
    // Captures copies, because the callback may run after this function's reference arguments are
    // gone.
    request->completed += engine::Delegate<void(engine::AsyncOperation*)>(
        [cacheBundle, assetName, type, done](engine::AsyncOperation* op) {
            const Asset& loaded = static_cast<engine::AssetBundleRequest*>(op)->asset;
            Asset asset = Usable(loaded, type) ? loaded : nullptr;
            if (asset) AddObjToAssets(cacheBundle, assetName, asset);
            done(asset);
        });
}

void TALMOREX_ResourceManager::LoadAssetAsync(const std::string& bundleName, const std::string& assetName,
                                              AssetCallback callback, AssetType type) {
    auto answer = [callback, type](const Asset& asset) {
        if (callback) callback(Usable(asset, type) ? asset : nullptr);
    };
    if (TALMOREX_AppConst::UseResourcesLoad) return answer(nullptr);
    if (Asset cached = TryGetObjectFromAssets(bundleName, assetName); cached && cached->alive()) return answer(cached);

    // Only the current module is tried as a fallback here.
    auto fallback = [bundleName, assetName, type, answer](const Asset& found) {
        if (found) return answer(found);
        const std::string name = FallbackName(AppInfo::moduleName, bundleName);
        if (Asset cached = TryGetObjectFromAssets(name, assetName); cached && cached->alive()) return answer(cached);
        // Ends in answer and not in this lambda, so a second miss is reported as null instead of
        // searching again.
        LoadAsyncFrom(name, LoadAssetBundle(name), assetName, type, answer);
    };
    LoadAsyncFrom(bundleName, LoadAssetBundle(bundleName), assetName, type, fallback);
}

void TALMOREX_ResourceManager::LoadAssetsAsync(const std::string& bundleName,
                                               const std::vector<std::string>& assetNameList,
                                               std::function<void(const std::vector<Asset>&)> callback,
                                               AssetType type) {
    // An empty list would otherwise leave the caller waiting for good.
    if (assetNameList.empty()) {
        if (callback) callback({});
        return;
    }
    auto results = std::make_shared<std::vector<Asset>>();
    const std::size_t expected = assetNameList.size();
    for (const auto& name : assetNameList) {
        LoadAssetAsync(
            bundleName, name,
            [results, expected, callback](const Asset& asset) {
                // Misses are pushed as null so the count still reaches expected and the callback
                // runs. Entries stand in order of completion: if the second of two loads finishes
                // first, it is at index 0.
                results->push_back(asset);
                if (results->size() == expected && callback) callback(*results);
            },
            type);
    }
}

engine::Transform* TALMOREX_ResourceManager::LoadTemplate(const std::string& bundleName,
                                                          const std::string& templateName, engine::Transform* parent,
                                                          const std::string* nodeName, const std::string* layerName) {
    auto tmpl =
        std::dynamic_pointer_cast<engine::ObjectTemplate>(LoadAsset(bundleName, templateName, AssetType::Template));
    // Covers both a miss and an asset that is not a template, since the dynamic cast gives null
    // for either.
    if (!tmpl) {
        Util::LogError("--LoadTemplate error:" + bundleName + "--" + templateName);
        return nullptr;
    }
    engine::GameObject* go = nullptr;
    try {
        go = engine::Instantiate(tmpl->parsed(), parent);
    } catch (const std::exception& e) {
        Util::LogError("--LoadTemplate error:" + bundleName + "--" + templateName + ": " + e.what());
        return nullptr;
    }
    // A null nodeName takes the template's name; an empty string is used as given.
    go->set_name(nodeName ? *nodeName : tmpl->name());
    if (layerName && !layerName->empty()) {
        const int layer = layerByName ? layerByName(*layerName) : -1;
        // Zero is a valid layer ("Default"), so only a negative value means unknown.
        if (layer >= 0) {
            go->set_layer(layer);
        } else {
            // An unknown name would give an invalid layer; the template's own layer stays.
            Util::LogWarning("--LoadTemplate unknown layer:" + *layerName);
        }
    }
    return go->transform();
}

void TALMOREX_ResourceManager::PrintGameBundles() {
    std::string text = "GameBundles Contents ";
    // An unordered map has no fixed order, so two logs may list the same archives differently.
    for (const auto& [name, bundle] : GameBundles) text += name + "\r\n";
    engine::Debug::Log(text);
}

void TALMOREX_ResourceManager::ResetForTests() {
    UnloadAll(CommonBundles);
    UnloadAll(GameBundles);
    CommonAssets.clear();
    GameAssets.clear();
    LocalCommonAssets.clear();
    LocalGameAssets.clear();
    LoadingCommonBundles.clear();
    LoadingGameBundles.clear();
    // With the sink gone, a script archive added after this is closed by AddBundle.
    scriptBundleSink = nullptr;
    clearGameScripts = nullptr;
}

}  // namespace HallFramework
