#pragma once
// Protected text files, read and written by the scripts through the host utilities.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/formats/file_io.h"

namespace HallFramework {

class TALMOREX_XXTeaFile {
public:
    static constexpr int s_nFileHeadLen = 16;
    static constexpr std::string_view s_strFileType = "EncryptXX";

    // The text key is a setting (default: the build's key); it is never logged.
    static const std::string& Key();
    static void SetKey(std::string key);

    // Replaces the file whole; a failure is logged and reaches the caller, and the former file
    // stays as it was.
    static void SaveFileByXXTea(const std::filesystem::path& strName, std::string_view pData);

    // "" when the file is missing (quietly) or unreadable (with an error line).
    static std::string LoadFileByXXTea(const std::filesystem::path& strName);

    // False (with an error line) when the ranges do not fit.
    static bool ByteCopy(const Bytes& Sdata, std::size_t Sindex, Bytes& Tdata, std::size_t Tindex, std::size_t length);
};

}  // namespace HallFramework
