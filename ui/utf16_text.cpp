#include "ui/utf16_text.h"

#include "engine/core/utf8.h"

namespace hall {

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        i += engine::utf8::Decode(utf8, i, cp);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

char32_t CodePointAt(std::u16string_view text, std::size_t i, int& units) {
    char16_t c = text[i];
    units = 1;
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    if (IsSurrogate(c)) return engine::utf8::kReplacement;
    return c;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size();) {
        int units = 1;
        engine::utf8::Append(out, CodePointAt(utf16, i, units));
        i += static_cast<std::size_t>(units);
    }
    return out;
}

std::u16string_view CutUtf16(std::u16string_view text, std::size_t count) {
    if (count >= text.size()) return text;
    if (count > 0 && IsHighSurrogate(text[count - 1]) && IsLowSurrogate(text[count])) --count;
    return text.substr(0, count);
}

}  // namespace hall
