#pragma once
// Where the script state's files come from: script archives copied into memory (packed mode) or
// folders on disk (unpacked mode).
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "binding/script_source.h"
#include "scripting/script_archive.h"

namespace hall {

class TALMOREX_LuaFileUtils : public lua::ScriptSource {
public:
    // The loader the binding asks; set by TALMOREX_LuaLoader's constructor.
    static inline TALMOREX_LuaFileUtils* Instance = nullptr;

    TALMOREX_LuaFileUtils() = default;
    ~TALMOREX_LuaFileUtils() override;

    bool beZip = false;
    std::vector<std::string> searchPaths;
    std::unordered_map<std::string, std::string> zipMap;
    std::unordered_map<std::string, std::string> moduleZipMap;

    bool AddSearchPath(const std::string& path, bool front) override;
    void RemoveSearchPath(const std::string& path) override;
    // Copies every script of a loaded script archive into the hall's or the game's table, then
    // releases the archive.
    void AddSearchBundle(const std::string& name, ScriptArchive& bundle, bool isGameModule);
    void ClearModuleZip() { moduleZipMap.clear(); }
    std::string GetFullPathFileName(const std::string& fileName) const;
    // Unpacked mode: a file whose path names a game module of TALMOREX_AppConst.ModuleList as it
    // stands at the lookup (modules load after the loader is made) belongs to that module.
    std::optional<std::string> ReadFile(const std::string& fileName, bool& isModulePath) override;
    std::string FindFileError(const std::string& fileName) override;
    void Dispose();

    // The table key of an archive's asset path ("assets/hall_lua/_ui/main.bytes" in archive
    // "hall_lua" -> "ui/main.lua"); none when the path does not hold the archive's folder.
    static std::optional<std::string> ScriptKey(const std::string& archiveName, const std::string& assetPath);
};

}  // namespace hall
