#pragma once
// Whole numbers as the hall shows and reads them: thousands grouped with commas ("N0") and
// decimal text parsed strictly (surrounding white space and a leading sign allowed).
#include <cstdint>
#include <string>

namespace HallFramework {

std::string GroupedThousands(std::int64_t value);
// Throws FormatError on text that is not a decimal integer, std::out_of_range beyond 64 bits.
std::int64_t ParseInt64(const std::string& text);

}  // namespace HallFramework
