#pragma once
// Archive files protected by the name-keyed header; the loader strips it before opening the zip.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/formats/file_io.h"

namespace HallFramework {

// A protected archive could not be read: shorter than its header, or the header is not the one
// its name gives.
class ProtectedArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TALMOREX_EncryptionFile {
public:
    // The header key is a setting (default: the build's key); it is never logged.
    static const std::string& Key();
    static void SetKey(std::string key);

    static std::string TextEncrypt(std::string_view content, std::string_view secretKey);
    static std::string TextDecrypt(std::string_view content, std::string_view secretKey);

    // Puts the header in front of an existing archive unless it already carries it. A built name
    // like "hall_1a2b.u3d" is keyed as "hall.u3d", the name it ships under.
    static void SaveEncryption(const std::filesystem::path& filepath);

    // The archive bytes with the header removed; none when the file is missing. Throws
    // ProtectedArchiveError when the file cannot be a protected archive of that name.
    static std::optional<Bytes> LoadEncryption(const std::filesystem::path& filepath);
};

}  // namespace HallFramework
