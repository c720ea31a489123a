/*
 * Converts text between UTF-8, UTF-16 and named code pages, and bytes to and from Base64. The
 * Unicode conversions pass straight to the engine, EncodeAs drives iconv character by character,
 * and the Base64 pair packs three bytes into four 6-bit digits and back. No state is kept between
 * calls.
 */
#include "framework/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "engine/core/utf8.h"
#include "framework/util.h"

namespace HallFramework::text {
namespace {

// Gives the digit's value from 0 to 63, so 'a' is 26 and '0' is 52; -1 marks anything else, '='
// included.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) { return engine::utf8::ToUtf16(utf8); }

std::string Utf16ToUtf8(const std::u16string& utf16) { return engine::utf8::FromUtf16(utf16); }

std::string SanitizeUtf8(const std::string& bytes) { return engine::utf8::Sanitize(bytes); }

std::string EncodeAs(const std::string& utf8, const std::string& encoding) {
    iconv_t cd = iconv_open(encoding.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::invalid_argument("unknown encoding: " + encoding);
    // Iconv then sees only well-formed input; a replaced byte sequence comes out as '?' if the
    // code page has no U+FFFD.
    std::string in = SanitizeUtf8(utf8);
    std::string out;
    std::size_t i = 0;
    char buf[64];
    while (i < in.size()) {
        // One character at a time, so a character the code page lacks can become '?'.
        std::size_t start = i;
        char32_t cp;
        i += engine::utf8::Decode(in, i, cp);
        char* src = in.data() + start;
        std::size_t srcLeft = i - start;
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            // Returns the descriptor to its initial state, so the failed character can't affect
            // the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
        } else {
            out.append(buf, sizeof buf - dstLeft);
        }
    }
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    // With no input, iconv writes the closing shift sequence that a stateful encoding needs; for
    // other encodings it adds nothing.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, sizeof buf - dstLeft);
    iconv_close(cd);
    return out;
}

std::string Base64Encode(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                          (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes are left, with zeros in the low bits: "M" gives 0x4D0000, digits 19 and
        // 16, hence "TQ==".
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Decode(const std::string& text) {
    std::string chars;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') chars += c;
    if (chars.size() % 4 != 0) throw FormatError("not a Base64 text: length is not a multiple of 4");
    std::size_t pad = 0;
    if (!chars.empty() && chars.back() == '=') ++pad;
    if (chars.size() >= 2 && chars[chars.size() - 2] == '=') ++pad;
    std::string out;
    out.reserve(chars.size() / 4 * 3);
    for (std::size_t i = 0; i < chars.size(); i += 4) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = chars[i + k];
            // Padding counts only in the last group's final places: "TQ==" passes, while "T=Q="
            // has pad 1 and fails at its second character.
            bool padding = c == '=' && i + 4 == chars.size() && k >= 4 - pad;
            int d = padding ? 0 : Base64Value(c);
            if (d < 0) throw FormatError("not a Base64 text: bad character");
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        // Four digits make 24 bits, and each pad drops one low byte, so "TQ==" yields the single
        // byte 0x4D.
        out += static_cast<char>(v >> 16);
        if (!(i + 4 == chars.size() && pad >= 2)) out += static_cast<char>((v >> 8) & 0xFF);
        if (!(i + 4 == chars.size() && pad >= 1)) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

}  // namespace HallFramework::text
