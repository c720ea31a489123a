/*
 * Converts between UTF-8, code points and UTF-16 on top of two primitives: Decode reads one
 * character and Append writes one. The whole-string functions step through their input by the byte
 * count Decode returns, which is at least 1, so their loops end. No state is kept between calls.
 * Bad input raises no error but turns into kReplacement; IsWellFormed tells whether that would
 * happen.
 */
#include "engine/core/utf8.h"

namespace engine::utf8 {

// Payload bits gather six at a time: for E2 82 AC, cp goes 0x02, 0x82, 0x20AC and the result is 3.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // Length and the allowed range of the second byte, by lead byte (well-formed sequences).
    std::size_t len;
    // Only the second byte has a range that depends on the lead. E0 80 80 fails at k = 1 and
    // consumes one byte, and the two 80 bytes left over then give a replacement each.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;  // no overlong forms
        else if (b0 == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;  // no overlong forms
        else if (b0 == 0xF4)
            hi = 0x8F;  // nothing past U+10FFFF
    } else {
        cp = kReplacement;  // a continuation byte, C0, C1 or F5..FF
        return 1;
    }
    std::size_t k = 1;
    for (; k < len; ++k) {
        if (i + k >= text.size()) break;
        const auto b = static_cast<unsigned char>(text[i + k]);
        // The byte that breaks the sequence is not consumed, so the next call can read it as a
        // lead byte.
        if (b < lo || b > hi) break;
        cp = (cp << 6) | (b & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    if (k < len) cp = kReplacement;  // the maximal subpart read so far stands for one character
    return k;
}

void Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC splits into 0x2, 0x02 and 0x2C, written as E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Sanitize(std::string_view text) {
    std::string out;
    // Only a starting size: a stray FF is one byte here but three (EF BF BD) in the output.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        i += Decode(text, i, cp);
        Append(out, cp);
    }
    return out;
}

bool IsWellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const std::size_t n = Decode(text, i, cp);
        // U+FFFD written out is well formed; any other subpart that reads as it is not.
        if (cp == kReplacement && text.substr(i, n) != "\xEF\xBF\xBD") return false;
        i += n;
    }
    return true;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, since no character yields more units than it has bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out.push_back(static_cast<char16_t>(text[i++]));
            continue;
        }
        char32_t cp;
        i += Decode(text, i, cp);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the high ten bits, 0x3D, give D83D and the low ten, 0x200,
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // The low half was used up with the high one; without this step it would be appended
            // again as a lone surrogate.
            ++i;
        }
        Append(out, cp);  // a lone surrogate becomes kReplacement
    }
    return out;
}

}  // namespace engine::utf8
