#pragma once
// Raw byte arrays as the session protocol carries them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/bytes.h"

namespace quarn {

using engine::Bytes;
using ByteView = std::span<const std::uint8_t>;

}  // namespace quarn
