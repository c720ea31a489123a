#pragma once
// Read access to one zip archive, opened from a file or from bytes in memory.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct zip;

namespace engine {

// The archive is missing, truncated, not a zip, or an entry cannot be read. The message names
// the archive (and the entry) and the cause.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZipReader {
public:
    static std::unique_ptr<ZipReader> OpenFile(const std::filesystem::path& path);
    // label names the archive in errors (its file name, usually).
    static std::unique_ptr<ZipReader> OpenMemory(std::vector<std::uint8_t> bytes, std::string label);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Entry paths of regular files, '/'-separated, in archive order.
    const std::vector<std::string>& EntryNames() const { return names_; }
    bool Contains(const std::string& entry) const;
    // Safe from any thread.
    std::vector<std::uint8_t> Read(const std::string& entry) const;
    const std::string& Label() const { return label_; }

private:
    ZipReader(zip* archive, std::shared_ptr<std::vector<std::uint8_t>> memory, std::string label);

    zip* archive_;
    std::shared_ptr<std::vector<std::uint8_t>> memory_;  // backs archive_ when opened from memory
    std::string label_;
    std::vector<std::string> names_;
    mutable std::mutex mutex_;  // libzip handles are not shared between threads
};

}  // namespace engine
