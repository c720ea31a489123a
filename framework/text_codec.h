#pragma once
// UTF-8 / UTF-16 conversion and code-page conversion for the host's text operations.
#include <cstdint>
#include <string>
#include <vector>

namespace HallFramework::text {

// Ill-formed UTF-8 becomes U+FFFD, one per maximal subpart (engine/core/utf8.h).
std::u16string Utf8ToUtf16(const std::string& utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& utf16);
std::string SanitizeUtf8(const std::string& bytes);
// Converts UTF-8 text to the named code page; characters it lacks become '?'. Throws
// std::invalid_argument for an unknown encoding name.
std::string EncodeAs(const std::string& utf8, const std::string& encoding);

std::string Base64Encode(const std::string& bytes);
// Whitespace is skipped; anything else that is not Base64 throws FormatError.
std::string Base64Decode(const std::string& text);

}  // namespace HallFramework::text
