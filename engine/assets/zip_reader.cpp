#include "engine/assets/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <system_error>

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
        if (!entry.empty() && entry.back() != '/') names_.push_back(std::move(entry));
    }
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

std::unique_ptr<ZipReader> ZipReader::OpenFile(const fs::path& path) {
    std::error_code ec;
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
    zip_file_t* file = zip_fopen(archive_, entry.c_str(), 0);
    if (!file) throw ArchiveError("archive " + label_ + ", entry " + entry + ": " + zip_strerror(archive_));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(stat.size));
    std::size_t got = 0;
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file, data.data() + got, data.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Reading to the end lets libzip check the entry's CRC.
    char probe;
    const zip_int64_t tail = got == data.size() ? zip_fread(file, &probe, 1) : -1;
    std::string error = zip_file_strerror(file);
    zip_fclose(file);
    if (got != data.size() || tail != 0) {
        throw ArchiveError("archive " + label_ + ", entry " + entry + ": damaged data (" + error + ")");
    }
    return data;
}

}  // namespace engine
