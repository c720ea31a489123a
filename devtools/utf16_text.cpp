#include "devtools/utf16_text.h"

#include <unicode/uchar.h>

#include <vector>

namespace Assets::Common::Tool {
namespace {

// Decodes one character at text[i]; returns its byte length (1 for a byte that starts no valid
// sequence) and stores the code point (U+FFFD for such a byte).
std::size_t Decode(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    if (i + len > text.size()) {
        cp = 0xFFFD;
        return 1;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
        return 1;
    }
    return len;
}

std::vector<char32_t> UpperCodePoints(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        i += Decode(text, i, cp);
        out.push_back(cp < 0x80 ? (cp >= 'a' && cp <= 'z' ? cp - 32 : cp)
                                : static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))));
    }
    return out;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        i += Decode(text, i, cp);
        units += cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string_view Utf16Prefix(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        const std::size_t len = Decode(text, i, cp);
        const std::size_t w = cp >= 0x10000 ? 2 : 1;
        if (units + w > maxUnits) break;
        units += w;
        i += len;
    }
    return text.substr(0, i);
}

bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    if (IsAscii(needle) && IsAscii(haystack)) {
        // The common case needs no decoding: ASCII letters have ASCII upper-case forms only.
        if (needle.size() > haystack.size()) return false;
        for (std::size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
            std::size_t k = 0;
            while (k < needle.size() && AsciiUpper(haystack[start + k]) == AsciiUpper(needle[k])) ++k;
            if (k == needle.size()) return true;
        }
        return false;
    }
    const auto h = UpperCodePoints(haystack);
    const auto n = UpperCodePoints(needle);
    if (n.size() > h.size()) return false;
    for (std::size_t start = 0; start + n.size() <= h.size(); ++start) {
        std::size_t k = 0;
        while (k < n.size() && h[start + k] == n[k]) ++k;
        if (k == n.size()) return true;
    }
    return false;
}

}  // namespace Assets::Common::Tool
