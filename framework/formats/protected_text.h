#pragma once
// The protected text format: "EncryptXX", the bytes 00 CC CC, the 32-bit little-endian body
// length, then the XXTEA body of the text's UTF-8 bytes.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/formats/file_io.h"

namespace HallFramework {

inline constexpr std::size_t kProtectedTextHeaderLength = 16;
inline constexpr std::string_view kProtectedTextFileType = "EncryptXX";
// The build's text key (43 characters; the cipher uses its first 16 bytes). A setting.
inline constexpr std::string_view kDefaultProtectedTextKey = "TalmorexHallProtectedTextKey-2026-05-29-v01";

// The bytes are not a readable protected text: too short, cut off, or deciphered to nonsense.
class ProtectedTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Bytes EncodeProtectedText(std::string_view text, std::string_view key);
std::string DecodeProtectedText(const Bytes& file, std::string_view key);

}  // namespace HallFramework
