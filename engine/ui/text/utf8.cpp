/*
 * Converts UTF-8 to code points with UTF-16 offsets, measures text in UTF-16 units, and encodes
 * code points back to UTF-8. DecodeOne holds the validity rules for both readers. DecodeUtf8 and
 * Utf16Length must treat its zero result alike, or offsets from one would disagree with lengths
 * from the other.
 */
#include "engine/ui/text/utf8.h"

namespace engine::ui {
namespace {

// Length of the sequence starting at `i` and its code point; 0 when malformed.
int DecodeOne(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return 0;
    // Checked before the loop, so a sequence cut off by the end of the text is rejected without
    // reading past it.
    if (i + len > s.size()) return 0;
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C0 80 gives 0, below 0x80. E2 82 AC passes: cp goes 0x2, 0x82,
    // 0x20AC.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::vector<CodePoint> DecodeUtf8(std::string_view text, std::size_t maxCodePoints) {
    std::vector<CodePoint> out;
    // A code point takes at least one byte, so the byte count bounds the result and keeps the
    // SIZE_MAX default out of reserve.
    out.reserve(std::min(text.size(), maxCodePoints));
    std::int32_t u16 = 0;
    for (std::size_t i = 0; i < text.size() && out.size() < maxCodePoints;) {
        char32_t cp;
        int len = DecodeOne(text, i, cp);
        if (len == 0) {
            cp = 0xFFFD;
            len = 1;
        }
        out.push_back({cp, u16});
        u16 += Utf16Units(cp);
        i += len;
    }
    return out;
}

std::int32_t Utf16Length(std::string_view text) {
    std::int32_t u16 = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        int len = DecodeOne(text, i, cp);
        if (len == 0) {
            cp = 0xFFFD;
            len = 1;
        }
        u16 += Utf16Units(cp);
        i += len;
    }
    return u16;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace engine::ui
