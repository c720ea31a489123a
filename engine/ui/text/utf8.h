#pragma once
// UTF-8 text as the text layer walks it: code points with the UTF-16 offset each starts at,
// since the UI components above index text by UTF-16 units.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct CodePoint {
    char32_t value = 0;
    std::int32_t utf16Index = 0;  // offset of its first UTF-16 unit in the whole text
};

// Malformed sequences (stray continuation bytes, overlongs, surrogates, cut sequences) become
// one U+FFFD per bad byte, counted as one UTF-16 unit. Stops after `maxCodePoints`.
std::vector<CodePoint> DecodeUtf8(std::string_view text, std::size_t maxCodePoints = SIZE_MAX);

// Number of UTF-16 units the text takes, counting bad bytes as DecodeUtf8 does.
std::int32_t Utf16Length(std::string_view text);

void AppendUtf8(std::string& out, char32_t cp);

constexpr int Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

}  // namespace engine::ui
