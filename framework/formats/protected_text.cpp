#include "framework/formats/protected_text.h"

#include <cstdint>

#include "framework/formats/xxtea.h"

namespace HallFramework {

namespace {
constexpr std::uint8_t kHeaderFill[3] = {0x00, 0xCC, 0xCC};
}

Bytes EncodeProtectedText(std::string_view text, std::string_view key) {
    const Bytes body = XxteaEncrypt(Bytes(text.begin(), text.end()), key);
    Bytes out;
    out.reserve(kProtectedTextHeaderLength + body.size());
    for (char c : kProtectedTextFileType) out.push_back(static_cast<std::uint8_t>(c));
    for (std::uint8_t b : kHeaderFill) out.push_back(b);
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::string DecodeProtectedText(const Bytes& file, std::string_view key) {
    if (file.size() < kProtectedTextHeaderLength) {
        throw ProtectedTextError("file is " + std::to_string(file.size()) + " bytes, shorter than its " +
                                 std::to_string(kProtectedTextHeaderLength) + "-byte header");
    }
    // The length field tells a cut-off file from a whole one.
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(file[12 + i]) << (8 * i);
    const std::size_t bodySize = file.size() - kProtectedTextHeaderLength;
    if (length != bodySize) {
        throw ProtectedTextError("body is " + std::to_string(bodySize) + " bytes but the header says " +
                                 std::to_string(static_cast<std::int32_t>(length)) + " (truncated or damaged)");
    }
    const Bytes body(file.begin() + kProtectedTextHeaderLength, file.end());
    const auto plain = XxteaDecrypt(body, key);
    if (!plain) throw ProtectedTextError("body does not decipher to a valid length (wrong key or damaged body)");
    return std::string(plain->begin(), plain->end());
}

}  // namespace HallFramework
