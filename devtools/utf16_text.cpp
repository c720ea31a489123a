/*
 * Measures and cuts UTF-8 text in UTF-16 units and searches it without regard to case. The
 * functions walk the text one code point at a time through Decode, except for a byte-wise search
 * when both strings are ASCII. They keep no state.
 */
#include "devtools/utf16_text.h"

#include <unicode/uchar.h>

#include <vector>

#include "engine/core/utf8.h"

namespace Assets::Common::Tool {
namespace {

using engine::utf8::Decode;

std::vector<char32_t> UpperCodePoints(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        i += Decode(text, i, cp);
        // Each code point maps to exactly one, so a letter whose full upper-case form is longer,
        // such as the German sharp s, stays a single character.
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
        // Code points from 0x10000 up need a surrogate pair, so an emoji counts as 2.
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
        // The test comes before the character is added. With a limit of 3, "ab" followed by an
        // emoji would reach 4, so only "ab" is returned.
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
    // Both strings must be ASCII for the fast path, because some other letters map to ASCII ones:
    // the long s (U+017F) upper-cases to S and so matches a plain "s".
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
