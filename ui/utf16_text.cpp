/*
 * Converts through the engine's UTF-8 helpers and keeps surrogate pairs whole when reading or
 * cutting by UTF-16 units.
 */
#include "ui/utf16_text.h"

#include "engine/core/utf8.h"

namespace hall {

std::u16string ToUtf16(std::string_view utf8) { return engine::utf8::ToUtf16(utf8); }

// The caller must keep i below text.size().
char32_t CodePointAt(std::u16string_view text, std::size_t i, int& units) {
    char16_t c = text[i];
    units = 1;
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    if (IsSurrogate(c)) return engine::utf8::kReplacement;
    return c;
}

std::string ToUtf8(std::u16string_view utf16) { return engine::utf8::FromUtf16(utf16); }

std::u16string_view CutUtf16(std::u16string_view text, std::size_t count) {
    if (count >= text.size()) return text;
    // text[count] is in range because longer counts returned above.
    if (count > 0 && IsHighSurrogate(text[count - 1]) && IsLowSurrogate(text[count])) --count;
    return text.substr(0, count);
}

}  // namespace hall
