#pragma once
// Byte arrays as every layer passes them (archives, messages, script byte strings): one type,
// so they move between layers without copies or casts.
#include <cstdint>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

}  // namespace engine
