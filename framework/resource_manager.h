#pragma once
// The registry of loaded archives (the hall's common set and the current game's set) and the
// cache of assets taken from them. Assets are named by (archive name, asset path); a request
// falls back to the archives of the loaded game modules, named "<module>_<archive>".
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/core/transform.h"

namespace HallFramework {

class TALMOREX_ResourceManager {
public:
    using Bundle = std::shared_ptr<engine::AssetBundle>;
    using Asset = std::shared_ptr<engine::Object>;
    // (archive name, asset path) exactly as the caller wrote them.
    using AssetKey = std::pair<std::string, std::string>;
    using AssetMap = std::map<AssetKey, Asset>;

    static std::unordered_map<std::string, Bundle> CommonBundles;
    static std::unordered_map<std::string, Bundle> GameBundles;
    static AssetMap CommonAssets;
    static AssetMap GameAssets;
    static AssetMap LocalCommonAssets;
    static AssetMap LocalGameAssets;
    static std::set<std::string> LoadingCommonBundles;
    static std::set<std::string> LoadingGameBundles;

    // Script archives (names ending in "lua") go to the script loader, which copies their
    // scripts and unloads them; the script host installs both.
    static std::function<void(const std::string& name, const Bundle& bundle, bool isGameModule)> scriptBundleSink;
    static std::function<void()> clearGameScripts;

    static void AddBundle(const std::string& name, Bundle bundle, bool isGameModule);
    static void AddLoadingBundle(const std::string& name, bool isGameModule);
    static void RemoveLoadingBundle(const std::string& name, bool isGameModule);
    static bool IsBundleLoading(const std::string& name, bool isGameModule);
    static void ClearLoadingBundle(const std::string& name);

    static void UnloadBundle(const std::string& name, bool isGameModule);
    static void UnloadHallAssetBundles();
    static void UnloadGameAssetBundles();
    static void ReleaseHallAssets();

    static Bundle LoadAssetBundle(const std::string& bundleName);
    static bool AssetBundleLoaded(const std::string& bundleName);

    // Synchronous load of any type (none when nothing is found).
    static Asset LoadAsset(const std::string& bundleName, const std::string& assetName,
                           engine::AssetType type = engine::AssetType::Any);
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::string& bundleName, const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(LoadAsset(bundleName, assetName, engine::AssetTypeOf<T>()));
    }
    static std::shared_ptr<engine::Sprite> LoadAssetSprite(const std::string& bundleName, const std::string& assetName);
    // LoadAsset of each name in order; the callback (when set) gets the results, none where a
    // load failed.
    static std::vector<Asset> LoadAssets(const std::string& bundleName, const std::vector<std::string>& assetNameList,
                                         const std::function<void(const std::vector<Asset>&)>& callback);

    // Asynchronous load: the callback runs on the main thread, once.
    using AssetCallback = std::function<void(const Asset&)>;
    static void LoadAssetAsync(const std::string& bundleName, const std::string& assetName, AssetCallback callback,
                               engine::AssetType type = engine::AssetType::Any);
    // One asynchronous load per name; the callback gets the results in order of arrival once
    // all have arrived (at once, with nothing, for an empty list).
    static void LoadAssetsAsync(const std::string& bundleName, const std::vector<std::string>& assetNameList,
                                std::function<void(const std::vector<Asset>&)> callback,
                                engine::AssetType type = engine::AssetType::Any);

    // Instantiates an object template: named nodeName (or the template's name), on the layer of
    // layerName when set, under parent (local values kept) when set. None, with an error line, when
    // the asset is not a template.
    static engine::Transform* LoadTemplate(const std::string& bundleName, const std::string& templateName,
                                           engine::Transform* parent, const std::string* nodeName,
                                           const std::string* layerName);
    // The layer of a name; -1 when unknown. The physics layer table replaces the built-in names.
    static std::function<int(const std::string&)> layerByName;

    static void PrintGameBundles();

    // "Templates/Panel.asset" -> "panel".
    static std::string GetAssetName(const std::string& assetName);
    static Asset TryGetObjectFromAssets(const std::string& bundleName, const std::string& assetName);
    static void AddObjToAssets(const std::string& bundleName, const std::string& assetName, Asset obj);

    // The registry name of an archive file name: every extension occurrence removed, lower case.
    static std::string RegistryName(const std::string& name);

    static void ResetForTests();

private:
    static AssetMap* CacheFor(const std::string& bundleName);
    static Asset LoadFrom(const std::string& cacheBundle, const Bundle& bundle, const std::string& assetName,
                          engine::AssetType type);
    static void LoadAsyncFrom(const std::string& cacheBundle, const Bundle& bundle, const std::string& assetName,
                              engine::AssetType type, std::function<void(const Asset&)> done);
};

}  // namespace HallFramework
