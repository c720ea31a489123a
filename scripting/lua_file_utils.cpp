#include "scripting/lua_file_utils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_names.h"
#include "engine/core/debug.h"
#include "framework/app_const.h"

namespace hall {

namespace {

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
    return s;
}

}  // namespace

TALMOREX_LuaFileUtils::~TALMOREX_LuaFileUtils() {
    if (Instance == this) Instance = nullptr;
}

bool TALMOREX_LuaFileUtils::AddSearchPath(const std::string& rawPath, bool front) {
    std::string path = WithSlash(rawPath);
    if (std::find(searchPaths.begin(), searchPaths.end(), path) != searchPaths.end()) return false;
    if (front)
        searchPaths.insert(searchPaths.begin(), path);
    else
        searchPaths.push_back(path);
    return true;
}

void TALMOREX_LuaFileUtils::RemoveSearchPath(const std::string& rawPath) {
    std::string path = WithSlash(rawPath);
    auto it = std::find(searchPaths.begin(), searchPaths.end(), path);
    if (it != searchPaths.end()) searchPaths.erase(it);
}

std::optional<std::string> TALMOREX_LuaFileUtils::ScriptKey(const std::string& archiveName,
                                                            const std::string& assetPath) {
    auto at = assetPath.find(archiveName + "/");
    if (at == std::string::npos) return std::nullopt;
    std::size_t start = at + archiveName.size() + 2;  // skip the "/" and one more character
    if (start > assetPath.size()) return std::nullopt;
    return ReplaceAll(assetPath.substr(start), ".bytes", ".lua");
}

void TALMOREX_LuaFileUtils::AddSearchBundle(const std::string& name, ScriptArchive& bundle, bool isGameModule) {
    auto& table = isGameModule ? moduleZipMap : zipMap;
    for (const std::string& asset : bundle.GetAllAssetNames()) {
        auto key = ScriptKey(name, asset);
        if (!key) {
            // A path outside the archive's folder has no module name; it cannot be required.
            engine::Debug::LogWarning("script archive " + name + " holds " + asset + " outside its folder");
            continue;
        }
        if (auto text = bundle.LoadText(asset)) {
            table[*key] = std::move(*text);
            bundle.UnloadAsset(asset);
        }
    }
    bundle.Unload(true);
}

std::string TALMOREX_LuaFileUtils::GetFullPathFileName(const std::string& fileName) const {
    if (fileName.empty()) return "";
    if (std::filesystem::path(fileName).is_absolute()) return fileName;
    for (const std::string& folder : searchPaths) {
        std::string full = (std::filesystem::path(folder) / fileName).string();
        if (std::filesystem::is_regular_file(full)) return full;
    }
    return "";
}

std::optional<std::string> TALMOREX_LuaFileUtils::ReadFile(const std::string& fileName, bool& isModulePath) {
    if (beZip) {
        std::string key = engine::ToLowerAscii(fileName);
        if (auto it = zipMap.find(key); it != zipMap.end()) {
            isModulePath = false;
            return it->second;
        }
        isModulePath = true;
        if (auto it = moduleZipMap.find(key); it != moduleZipMap.end()) return it->second;
        return std::nullopt;
    }
    std::string full = GetFullPathFileName(fileName);
    isModulePath = false;
    if (full.empty()) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::string lowered = engine::ToLowerAscii(full);
    for (const std::string& module : HallFramework::TALMOREX_AppConst::ModuleList)
        if (!module.empty() && lowered.find(engine::ToLowerAscii(module)) != std::string::npos) isModulePath = true;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string TALMOREX_LuaFileUtils::FindFileError(const std::string& fileName) {
    std::string out;
    if (beZip) {
        out += "\n\tno entry '" + engine::ToLowerAscii(fileName) + "' in the hall's or the game's script archives";
        return out;
    }
    if (std::filesystem::path(fileName).is_absolute()) return "\n\tno file '" + fileName + "'";
    for (const std::string& folder : searchPaths) out += "\n\tno file '" + folder + fileName + "'";
    return out;
}

void TALMOREX_LuaFileUtils::Dispose() {
    searchPaths.clear();
    zipMap.clear();
    moduleZipMap.clear();
}

}  // namespace hall
