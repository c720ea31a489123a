#pragma once
// The engine's cached download of a packed asset archive: fetched once per URL and version (or
// hash) into the cache folder, checked against a CRC-32 when one is given, then loaded. Later
// requests for the same URL and version load the cached copy without the network.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/asset_bundle.h"

namespace engine {

// Shared with its caller (not an engine object): a script keeps it as long as it holds it.
class CachedArchiveDownload {
public:
    // `key` names the version: a number or a hash text. `crc` 0 skips the check. Throws
    // std::invalid_argument for a URL that is not http or https.
    static std::shared_ptr<CachedArchiveDownload> Start(const std::string& url, const std::string& key,
                                                        std::uint32_t crc);

    // Empty while none; filled on failure (transfer, CRC mismatch, not an archive).
    const std::string& error() const { return error_; }
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }

    // Default: the application's temporary cache folder + "/ArchiveCache".
    static void SetCacheFolder(std::filesystem::path folder);
    static std::filesystem::path CacheFolder();

private:
    void Finish(const std::filesystem::path& file, std::string error);

    std::string url_;
    std::uint32_t crc_ = 0;
    bool done_ = false;
    float progress_ = 0;
    std::string error_;
    std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace engine
