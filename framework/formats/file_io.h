#pragma once
// Whole-file reads and crash-safe writes for the framework's own files.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace HallFramework {

using Bytes = std::vector<std::uint8_t>;

// A file could not be read or written; the message names the file and the cause.
class FileError : public std::system_error {
public:
    explicit FileError(const std::string& what, int error = 0)
        : std::system_error(error, std::generic_category(), what), what_(what) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

Bytes ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);

// Writes into a temporary file beside the target and renames it over the target only when
// every byte is on disk (flushed and synced), so neither a reader nor a crash ever leaves a
// half-written file in its place. Creates missing folders. Safe for concurrent writers.
void WriteFileAtomically(const std::filesystem::path& path, const void* data, std::size_t size);
inline void WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
    WriteFileAtomically(path, text.data(), text.size());
}
inline void WriteFileAtomically(const std::filesystem::path& path, const Bytes& bytes) {
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Copies through a temporary file and a rename, for the same reason.
void CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// The temporary a write of `target` goes through: "<target>.partial-<pid>-<n>", unique per
// process and call.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// Removes temporaries that writers of earlier processes left behind (a kill during a write),
// in `folder` and below; this process's own are left alone. Answers how many went.
int RemoveStaleTemporaries(const std::filesystem::path& folder);
// The same for the temporaries of one file, beside it.
int RemoveStaleTemporariesOf(const std::filesystem::path& target);

// Flushes every written file of the file system that holds `path` to disk (one syncfs). Throws
// FileError.
void SyncFileSystemOf(const std::filesystem::path& path);

}  // namespace HallFramework
