#pragma once
// A loaded archive: a zip whose entries are assets, loaded by name and type, owned by the
// archive until it is unloaded.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/archive_index.h"
#include "engine/assets/asset_factory.h"
#include "engine/core/async_operation.h"
#include "engine/core/object.h"

namespace engine {

class ZipReader;
class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation {
public:
    // Null when the archive could not be opened (the error is in the log).
    std::shared_ptr<AssetBundle> assetBundle;
};

class AssetBundleRequest : public AsyncOperation {
public:
    std::shared_ptr<Object> asset;  // null when nothing loaded
};

class AssetBundle : public Object {
public:
    // Each answers null, with an error line naming the archive and the cause, when the archive
    // is missing, truncated or not a zip. Main thread.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string label = "memory");
    // Open off the main thread; the request completes on the main thread.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes,
                                                                         std::string label = "memory");

    ~AssetBundle() override;

    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view name) const;

    // By entry path or reduced name; null (with an error line for damaged data) when absent, of
    // another type, or the archive has been unloaded. The same object comes back every time.
    std::shared_ptr<Object> LoadAsset(std::string_view name, AssetType type = AssetType::Any);
    template <class T = Object>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, AssetTypeOf<T>()));
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, AssetType type = AssetType::Any);
    template <class T = Object>
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name) {
        return LoadAssetAsync(name, AssetTypeOf<T>());
    }

    // The entry an object was loaded from; none for objects of other archives.
    std::optional<std::string> EntryOf(const Object* object) const;

    // Closes the archive. With true, every object loaded from it is destroyed; with false they
    // stay usable until nothing refers to them and the unused assets are swept.
    void Unload(bool unloadAllLoadedObjects);
    bool isUnloaded() const { return reader_ == nullptr; }

    static void ResetForTests();

private:
    AssetBundle(std::unique_ptr<ZipReader> reader);
    static std::shared_ptr<AssetBundle> Make(std::unique_ptr<ZipReader> reader);
    void DestroyNow() override;

    std::unique_ptr<ZipReader> reader_;
    std::optional<ArchiveIndex> index_;
    // Loaded objects by entry and type (a sprite and its texture share the texture).
    std::map<std::pair<std::string, AssetType>, std::shared_ptr<Object>> loaded_;
};

// The built-in resource folder and the objects that outlive their archive.
class Resources {
public:
    // The folder Load reads from; empty: nothing loads.
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();

    // path: below the folder, '/'-separated, without extension ("UI/Panel").
    static std::shared_ptr<Object> Load(std::string_view path, AssetType type = AssetType::Any);
    template <class T = Object>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, AssetTypeOf<T>()));
    }

    // Destroys kept objects (of unloaded archives, of the resource folder) that nothing else
    // holds any more.
    static void UnloadUnusedAssets();
    static void Keep(std::shared_ptr<Object> object);
    static std::size_t KeptCount();
    static void ResetForTests();
};

}  // namespace engine
