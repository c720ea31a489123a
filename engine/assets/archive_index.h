#pragma once
// Finds an archive entry by the name a caller asks for: the entry path itself, or the reduced
// name (file name before its first ".", any letter case), narrowed by the asset kind wanted.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_names.h"

namespace engine {

class ArchiveIndex {
public:
    explicit ArchiveIndex(const std::vector<std::string>& entryPaths);

    // kinds empty: any kind. The first matching entry in archive order wins.
    std::optional<std::string> Find(std::string_view name, const std::vector<AssetKind>& kinds = {}) const;

private:
    std::unordered_map<std::string, std::vector<std::string>> byReducedName_;
    std::unordered_map<std::string, bool> exact_;
};

}  // namespace engine
