#pragma once
// How much an archive may make the engine allocate or decode. An archive comes from outside (a
// package, a download), so its own claims decide nothing: an entry's claimed size and a
// picture's stated size are checked against these before anything is allocated. Settings: the
// host may change them before it loads archives.
#include <cstdint>
#include <string_view>

namespace engine {

struct AssetLimits {
    // Pictures wider or taller than this are refused before they are decoded.
    static inline int maxPictureWidth = 8192;
    static inline int maxPictureHeight = 8192;
    // Entry sizes: scripts and other text, and every other kind.
    static inline std::uint64_t maxTextEntryBytes = 64ull << 20;
    static inline std::uint64_t maxEntryBytes = 256ull << 20;
    // An entry claiming more than this many times its compressed size is refused (deflate
    // itself cannot pass about 1032:1).
    static inline std::uint64_t maxCompressionRatio = 1000;

    static std::uint64_t EntryCapFor(std::string_view entryPath);
    static void ResetForTests();
};

}  // namespace engine
