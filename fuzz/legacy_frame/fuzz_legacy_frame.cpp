// Feeds arbitrary bytes to the legacy socket's frame cutter in arbitrary receive sizes: it either
// delivers messages or refuses the stream, never holds more than one frame, and a frame built by
// the client's own encoder always reads back to its command and body.
#include <cstdint>
#include <cstdlib>

#include "net/legacy_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace IO::legacy;
    if (size < 2) return 0;
    const std::int32_t limit = 1 + data[0] * 257;  // up to 65536
    const std::size_t step = 1 + data[1] % 97;
    data += 2;
    size -= 2;

    FrameCutter cutter(limit);
    std::size_t messages = 0;
    auto sink = [&](std::int32_t command, Bytes body) {
        if (command == CMD_VOICE_DATA || body.size() > static_cast<std::size_t>(limit)) std::abort();
        ++messages;
    };
    for (std::size_t at = 0; at < size; at += step) {
        std::size_t n = std::min(step, size - at);
        try {
            cutter.Feed(data + at, n, sink);
        } catch (const FrameError&) {
            break;  // the connection ends here
        }
        if (cutter.Buffered() > static_cast<std::size_t>(limit) + 4 + step) std::abort();
    }

    // Round trip through the encoder: what the client sends, a server echoing it would deliver.
    std::uint16_t command = size >= 2 ? static_cast<std::uint16_t>(data[0] | data[1] << 8) : 1;
    std::uint8_t target = size >= 3 ? data[2] : 1;
    Bytes body(data, data + std::min<std::size_t>(size, 512));
    Bytes frame = EncodeFrame(command, body, target, 7);
    FrameCutter echo(1 << 20);
    int got = -1;
    Bytes back;
    try {
        echo.Feed(frame.data(), frame.size(), [&](std::int32_t c, Bytes b) {
            got = c;
            back = std::move(b);
        });
    } catch (const FrameError&) {
        // Only a basic header naming 1039 over a body of under 4 bytes is refused.
        if (command != CMD_GAME_DATA || target == kExtendedTarget || body.size() >= 4) std::abort();
        return 0;
    }
    bool plain = command != CMD_VOICE_DATA && command != CMD_GAME_DATA;
    if (plain && (got != command || back != body)) std::abort();
    if (echo.Buffered() != 0) std::abort();
    return 0;
}
