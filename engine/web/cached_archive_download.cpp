/*
 * Serves an archive from a file in the cache folder, or downloads it there first, then checks and
 * opens it. Start derives the file's path from URL and key, and both routes end in Finish, which
 * is posted to the main-thread queue. A download is written under a ".partial" name and renamed
 * after the transfer reports no error, so an unfinished one is not taken for a cached copy.
 */
#include "engine/web/cached_archive_download.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/main_thread.h"
#include "engine/web/web_client.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Guards g_folder. CacheFolder returns a copy, so no caller holds a reference past the lock.
std::mutex g_folderMutex;
fs::path g_folder;

// Reads 64 KiB at a time. The last, short read ends the loop but its bytes still count through
// gcount: 70000 bytes are taken as 65536 and then 4464. A file that cannot be opened gives 0.
std::uint32_t FileCrc(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buf.data()), static_cast<uInt>(in.gcount()));
    }
    return static_cast<std::uint32_t>(crc);
}

// One file per URL and version: a digest of the URL, then the key (only safe characters kept).
fs::path CacheFile(const std::string& url, const std::string& key) {
    // Sixteen hex digits and the terminator.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016zx", std::hash<std::string>{}(url));
    std::string safe;
    // A key "1.2" becomes "1_2", so it cannot add a folder separator to the path. The cast is
    // needed because isalnum is undefined for negative values.
    for (char c : key) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return CachedArchiveDownload::CacheFolder() / (std::string(digest) + "_" + safe);
}

}  // namespace

void CachedArchiveDownload::SetCacheFolder(fs::path folder) {
    std::lock_guard lock(g_folderMutex);
    g_folder = std::move(folder);
}

fs::path CachedArchiveDownload::CacheFolder() {
    std::lock_guard lock(g_folderMutex);
    if (!g_folder.empty()) return g_folder;
    return fs::path(Application::temporaryCachePath()) / "ArchiveCache";
}

std::shared_ptr<CachedArchiveDownload> CachedArchiveDownload::Start(const std::string& url, const std::string& key,
                                                                    std::uint32_t crc) {
    if (!IsHttpUrl(url)) throw std::invalid_argument("Invalid URI: " + url);
    auto op = std::make_shared<CachedArchiveDownload>();
    op->url_ = url;
    op->crc_ = crc;
    fs::path file = CacheFile(url, key);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        // Reported on the next drain of the main-thread queue, as a download would be.
        MainThread::Post([op, file] { op->Finish(file, ""); });
        return op;
    }
    fs::create_directories(file.parent_path(), ec);
    auto partial = fs::path(file.string() + ".partial");
    auto client = std::make_shared<WebClient>();
    // Held weakly, so progress reports alone do not keep the operation alive; the completion
    // handler holds it strongly.
    client->DownloadProgressChanged = [weak = std::weak_ptr<CachedArchiveDownload>(op)](const WebClient::Progress& p) {
        // An unknown total arrives as -1 and gives 0; 50 of 200 bytes gives 0.25.
        float ratio = p.totalBytesToReceive > 0
                          ? static_cast<float>(p.bytesReceived) / static_cast<float>(p.totalBytesToReceive)
                          : 0;
        MainThread::Post([weak, ratio] {
            if (auto o = weak.lock(); o && !o->isDone()) o->progress_ = ratio;
        });
    };
    // The handler holds the client that holds it, which keeps the client alive during the
    // transfer. Each way out must clear it, or neither is freed.
    client->DownloadFileCompleted = [op, file, partial, client](const std::string& error, bool) mutable {
        MainThread::Post([op, file, partial, error] {
            std::error_code ec;
            if (!error.empty()) {
                fs::remove(partial, ec);
                op->Finish({}, error);
                return;
            }
            fs::rename(partial, file, ec);
            if (ec) return op->Finish({}, "Cannot cache " + file.string() + ": " + ec.message());
            op->Finish(file, "");
        });
        client->DownloadFileCompleted = nullptr;  // lets go of the client
    };
    try {
        client->DownloadFileAsync(url, partial.string());
    } catch (const std::exception& e) {
        // No transfer has taken over after a throw, so the cycle is broken here and the failure is
        // reported through the operation.
        client->DownloadFileCompleted = nullptr;
        MainThread::Post([op, message = std::string(e.what())] { op->Finish({}, message); });
    }
    return op;
}

void CachedArchiveDownload::Finish(const fs::path& file, std::string error) {
    if (error.empty()) {
        // With crc_ 0 both sides are 0, so the file is not read for a checksum and the test below
        // passes.
        std::uint32_t got = crc_ != 0 ? FileCrc(file) : 0;
        if (got != crc_) {
            // A copy that fails its check is not kept: the next request downloads it again.
            std::error_code ec;
            fs::remove(file, ec);
            error = "CRC Mismatch. Provided " + std::to_string(crc_) + ", calculated " + std::to_string(got);
        } else {
            try {
                bundle_ = AssetBundle::LoadFromFile(file);
                if (!bundle_) error = "Failed to decompress data for the AssetBundle '" + url_ + "'.";
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
    }
    error_ = std::move(error);
    // Set last, so once isDone answers true the error and the bundle are final.
    done_ = true;
}

}  // namespace engine
