#pragma once
// The one UTF-8 decoder of the host. Ill-formed input is replaced the way ICU and the Unicode
// standard recommend: each maximal subpart (the longest start of a well-formed sequence, or a
// single byte that starts none) becomes one U+FFFD, so "61 E2 82 62" reads as a, U+FFFD, b.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at text[i] (i < text.size()) into cp and returns the bytes it takes
// (at least 1). An ill-formed subpart gives kReplacement.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& cp);
// Appends cp in UTF-8 (surrogates and values past U+10FFFF as kReplacement).
void Append(std::string& out, char32_t cp);
// The text with every ill-formed subpart replaced.
std::string Sanitize(std::string_view text);
// Whether Sanitize would leave the text as it is (checked without building a copy).
bool IsWellFormed(std::string_view text);
// UTF-16 code units of the text (ill-formed subparts as kReplacement), and back (a lone
// surrogate as kReplacement): the unit the UI's indices and the scripts' string lengths count in.
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);

}  // namespace engine::utf8
