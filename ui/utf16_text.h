#pragma once
// UTF-16 text at the boundary of the UI components that index by UTF-16 units: conversion from
// and to the host's UTF-8 strings, and surrogate tests.
#include <cstdint>
#include <string>
#include <string_view>

namespace hall {

// Ill-formed UTF-8 becomes U+FFFD the way the host's decoder reads it.
std::u16string ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point at text[i] and the units it takes (a lone surrogate is U+FFFD, one unit).
char32_t CodePointAt(std::u16string_view text, std::size_t i, int& units);

// At most `count` units from the start, one fewer when the cut would split a surrogate pair.
std::u16string_view CutUtf16(std::u16string_view text, std::size_t count);

}  // namespace hall
