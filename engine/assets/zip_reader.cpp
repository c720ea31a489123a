/*
 * Opens a zip archive through libzip, lists its file entries once, and unpacks single entries on
 * request. OpenFile and OpenMemory both end in the private constructor, which takes over the open
 * handle and fills the name list that Contains searches. Read holds the mutex from the size lookup
 * to the close, since it works on the one shared handle. Failures to open or read are thrown as
 * ArchiveError with the archive's label or path.
 */
#include "engine/assets/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>

#include <system_error>
#include "engine/assets/asset_limits.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string OpenErrorText(int code) {
    switch (code) {
        case ZIP_ER_NOZIP: return "not a zip archive";
        case ZIP_ER_INCONS: return "truncated or damaged zip archive";
        case ZIP_ER_NOENT: return "no such file";
        case ZIP_ER_OPEN: return "cannot open file";
        case ZIP_ER_READ: return "read error";
        case ZIP_ER_MEMORY: return "out of memory";
        default: {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            // The text belongs to the error object, so it is copied before zip_error_fini frees
            // it.
            std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            return text;
        }
    }
}

}  // namespace

ZipReader::ZipReader(zip* archive, std::shared_ptr<std::vector<std::uint8_t>> memory, std::string label)
    : archive_(archive), memory_(std::move(memory)), label_(std::move(label)) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        std::string entry(name);
        // A trailing slash marks a directory entry, which is left out of the list.
        if (!entry.empty() && entry.back() != '/') names_.push_back(std::move(entry));
    }
}

ZipReader::~ZipReader() {
    // Closes without writing anything. This body runs before the members are destroyed, so memory_
    // is still there while libzip lets go of it.
    if (archive_) zip_discard(archive_);
}

std::unique_ptr<ZipReader> ZipReader::OpenFile(const fs::path& path) {
    std::error_code ec;
    // A directory, or a path that cannot be examined, gets this same message.
    if (!fs::is_regular_file(path, ec)) throw ArchiveError("archive " + path.string() + ": no such file");
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) throw ArchiveError("archive " + path.string() + ": " + OpenErrorText(code));
    return std::unique_ptr<ZipReader>(new ZipReader(archive, nullptr, path.string()));
}

std::unique_ptr<ZipReader> ZipReader::OpenMemory(std::vector<std::uint8_t> bytes, std::string label) {
    auto memory = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    if (memory->empty()) throw ArchiveError("archive " + label + ": " + OpenErrorText(ZIP_ER_NOZIP));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads from these bytes without a copy of its
    // own, so they must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(memory->data(), memory->size(), 0, &error);
    if (!source) {
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError("archive " + label + ": " + text);
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        // A successful open takes over the source; after a failed one it is still ours to free.
        zip_source_free(source);
        throw ArchiveError("archive " + label + ": " + OpenErrorText(code));
    }
    zip_error_fini(&error);
    return std::unique_ptr<ZipReader>(new ZipReader(archive, std::move(memory), std::move(label)));
}

bool ZipReader::Contains(const std::string& entry) const {
    return std::find(names_.begin(), names_.end(), entry) != names_.end();
}

std::vector<std::uint8_t> ZipReader::Read(const std::string& entry) const {
    std::lock_guard lock(mutex_);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, entry.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        throw ArchiveError("archive " + label_ + ": no entry " + entry);
    }
    // The claimed size is the archive's word only: it is checked before anything is allocated,
    // and the buffer grows with the data that really arrives.
    const std::uint64_t cap = AssetLimits::EntryCapFor(entry);
    if (stat.size > cap) {
        throw ArchiveError("archive " + label_ + ", entry " + entry + ": claims " + std::to_string(stat.size) +
                           " bytes, over the " + std::to_string(cap) + "-byte limit of its kind");
    }
    // Dividing the size avoids the overflow that multiplying the compressed size could cause. With
    // a limit of 100, 5,000,000 bytes claimed from 40,000 give 50,000, which is more than 40,000,
    // so the entry is refused. A limit of 0 turns the check off.
    if ((stat.valid & ZIP_STAT_COMP_SIZE) && AssetLimits::maxCompressionRatio > 0 &&
        stat.size / AssetLimits::maxCompressionRatio > std::max<std::uint64_t>(stat.comp_size, 1)) {
        throw ArchiveError("archive " + label_ + ", entry " + entry + ": claims " + std::to_string(stat.size) +
                           " bytes from " + std::to_string(stat.comp_size) + " compressed, over " +
                           std::to_string(AssetLimits::maxCompressionRatio) + " times");
    }
    zip_file_t* file = zip_fopen(archive_, entry.c_str(), 0);
    if (!file) throw ArchiveError("archive " + label_ + ", entry " + entry + ": " + zip_strerror(archive_));
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<std::uint8_t> data;
    zip_int64_t n = 0;
    // Reading to the end (one read past the claimed size) lets libzip check the entry's CRC.
    do {
        const std::size_t at = data.size();
        // For an entry of 100,000 bytes the requests are 65,536, then 34,465, of which 34,464
        // arrive, then 1, which returns 0 and ends the loop. If that extra byte does arrive, the
        // size no longer matches and the entry is rejected below.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(kChunk, stat.size - std::min<std::uint64_t>(stat.size, at) + 1));
        data.resize(at + want);
        n = zip_fread(file, data.data() + at, want);
        data.resize(at + static_cast<std::size_t>(std::max<zip_int64_t>(n, 0)));
    } while (n > 0 && data.size() <= stat.size);
    // Copied before zip_fclose, which frees the handle that owns the text.
    std::string error = zip_file_strerror(file);
    zip_fclose(file);
    if (n < 0 || data.size() != stat.size) {
        throw ArchiveError("archive " + label_ + ", entry " + entry + ": damaged data (" + error + ")");
    }
    return data;
}

}  // namespace engine
