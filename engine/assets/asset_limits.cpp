/*
 * Chooses an entry's size cap by its extension and restores the default limits, which repeat the
 * header's initial values and must change together with them.
 */
#include "engine/assets/asset_limits.h"

#include "engine/assets/asset_names.h"

namespace engine {

std::uint64_t AssetLimits::EntryCapFor(std::string_view entryPath) {
    return AssetKindOfPath(entryPath) == AssetKind::Text ? maxTextEntryBytes : maxEntryBytes;
}

void AssetLimits::ResetForTests() {
    maxPictureWidth = 8192;
    maxPictureHeight = 8192;
    maxTextEntryBytes = 64ull << 20;
    maxEntryBytes = 256ull << 20;
    maxCompressionRatio = 1000;
}

}  // namespace engine
