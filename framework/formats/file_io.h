#pragma once
// Whole-file reads and crash-safe writes for the framework's own files.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace HallFramework {

using Bytes = std::vector<std::uint8_t>;

// A file could not be read or written; the message names the file and the cause.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Bytes ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);

// Writes into a temporary file beside the target and renames it over the target only when
// every byte is on disk, so a reader never sees a half-written file. Creates missing folders.
void WriteFileAtomically(const std::filesystem::path& path, const void* data, std::size_t size);
inline void WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
    WriteFileAtomically(path, text.data(), text.size());
}
inline void WriteFileAtomically(const std::filesystem::path& path, const Bytes& bytes) {
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Copies through a temporary file and a rename, for the same reason.
void CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace HallFramework
