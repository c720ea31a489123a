#pragma once
// Request outcomes and the codes this library produces itself.
#include <cstdint>

#include "net/session/bytes.h"

namespace quarn {

struct Result {
    std::uint16_t Err = 0;
    Bytes Data;
};

namespace ResultCode {
inline constexpr std::uint16_t HandlerFailed = 1;  // sent to the server when our request handler throws
inline constexpr std::uint16_t SendFailed = 2;
inline constexpr std::uint16_t EmptyRequest = 4;
inline constexpr std::uint16_t SerialPending = 5;
inline constexpr std::uint16_t RequestsRefused = 6;  // the default dispatcher serves no requests
inline constexpr std::uint16_t NoSession = 8;
}  // namespace ResultCode

// Lag value that means "could not be measured".
inline constexpr int kNoLag = 2147483647;

}  // namespace quarn
