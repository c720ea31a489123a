/*
 * Indexes entries by full path and by reduced name, then answers a lookup from the exact path
 * first and the reduced name second, filtered by kind.
 */
#include "engine/assets/archive_index.h"

#include <algorithm>

namespace engine {

ArchiveIndex::ArchiveIndex(const std::vector<std::string>& entryPaths) {
    for (const auto& path : entryPaths) {
        byReducedName_[ReducedAssetName(path)].push_back(path);
        exact_.emplace(path, true);
    }
}

std::optional<std::string> ArchiveIndex::Find(std::string_view name, const std::vector<AssetKind>& kinds) const {
    auto fits = [&](const std::string& path) {
        return kinds.empty() || std::find(kinds.begin(), kinds.end(), AssetKindOfPath(path)) != kinds.end();
    };
    // An exact path of an unwanted kind does not end the search; the reduced name may still lead
    // to a fitting entry.
    if (const auto it = exact_.find(std::string(name)); it != exact_.end() && fits(it->first)) return it->first;
    const auto it = byReducedName_.find(ReducedAssetName(name));
    if (it == byReducedName_.end()) return std::nullopt;
    for (const auto& path : it->second) {
        if (fits(path)) return path;
    }
    return std::nullopt;
}

}  // namespace engine
