#pragma once
// Raw byte arrays as the session protocol carries them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/bytes.h"

namespace quarn {

using engine::Bytes;
using ByteView = std::span<const std::uint8_t>;

// Buffers reused from message to message keep at most this much storage: a rare large message does
// not stay allocated for the session's lifetime.
inline constexpr std::size_t kReusedBufferMax = 256u << 10;

}  // namespace quarn
