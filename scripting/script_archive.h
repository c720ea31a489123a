#pragma once
// What the script loader needs of a loaded script archive: its asset paths in archive order, the
// text of one asset, and release of what it loaded.
#include <optional>
#include <string>
#include <vector>

namespace hall {

class ScriptArchive {
public:
    virtual ~ScriptArchive() = default;
    virtual std::vector<std::string> GetAllAssetNames() const = 0;
    // The asset's bytes as a text asset; none when it does not load.
    virtual std::optional<std::string> LoadText(const std::string& assetPath) = 0;
    virtual void UnloadAsset(const std::string& assetPath) = 0;
    // Releases the archive together with the objects loaded from it.
    virtual void Unload(bool unloadAllLoadedObjects) = 0;
};

// An archive held in memory (tests, and scripts handed over by other loaders).
class MemoryScriptArchive : public ScriptArchive {
public:
    void Add(std::string assetPath, std::string bytes) {
        entries_.emplace_back(std::move(assetPath), std::move(bytes));
    }
    std::vector<std::string> GetAllAssetNames() const override {
        std::vector<std::string> names;
        for (auto& e : entries_) names.push_back(e.first);
        return names;
    }
    std::optional<std::string> LoadText(const std::string& assetPath) override {
        for (auto& e : entries_)
            if (e.first == assetPath) return e.second;
        return std::nullopt;
    }
    void UnloadAsset(const std::string&) override { ++assetsReleased; }
    void Unload(bool) override { unloaded = true; }

    int assetsReleased = 0;
    bool unloaded = false;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace hall
