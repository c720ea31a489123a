#pragma once
#include <cstdint>

namespace hall {

// One Huffman or additional-bits code word: the low `len` bits of `val`, most significant first.
struct TALMOREX_BitString {
    int len = 0;
    std::uint32_t val = 0;
};

}  // namespace hall
