#pragma once
// UTF-8 text measured and cut in UTF-16 code units (the unit the console's limits count in), and
// an ordinal case-insensitive search.
#include <cstddef>
#include <string>
#include <string_view>

namespace Assets::Common::Tool {

// An ill-formed subpart counts as one unit (the replacement character it reads as).
std::size_t Utf16Length(std::string_view text);
// The longest prefix of at most maxUnits units that ends on a character boundary: a character
// outside the basic plane that would be split in half is left out whole.
std::string_view Utf16Prefix(std::string_view text, std::size_t maxUnits);
// True when `needle` occurs in `haystack`, comparing characters by their simple upper-case form.
bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle);

}  // namespace Assets::Common::Tool
