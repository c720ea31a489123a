#pragma once
// Raw byte arrays as the session protocol carries them.
#include <cstdint>
#include <span>
#include <vector>

namespace quarn {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace quarn
