#pragma once
// XXTEA (corrected block TEA) over bytes packed little-endian into 32-bit words, with the plain
// byte count carried in one extra word.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/formats/file_io.h"

namespace HallFramework {

// Empty input gives empty output. The first 16 bytes of key are used (zero-padded when shorter).
Bytes XxteaEncrypt(const Bytes& plain, std::string_view key);

// Empty when the body does not decipher to a valid byte count (wrong key or damaged body).
std::optional<Bytes> XxteaDecrypt(const Bytes& body, std::string_view key);

// The block cipher on whole words (at least two; fewer are left alone), for known-answer checks.
void XxteaEncipherWords(std::vector<std::uint32_t>& words, const std::uint32_t key[4]);

}  // namespace HallFramework
