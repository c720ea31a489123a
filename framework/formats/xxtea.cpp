#include "framework/formats/xxtea.h"

#include <cstdint>
#include <vector>

namespace HallFramework {

namespace {

using Words = std::vector<std::uint32_t>;
constexpr std::uint32_t kDelta = 0x9E3779B9u;

Words ToWords(const std::uint8_t* data, std::size_t size, bool appendLength) {
    const std::size_t n = (size + 3) / 4;
    Words words(appendLength ? n + 1 : n, 0);
    for (std::size_t i = 0; i < size; ++i) words[i / 4] |= static_cast<std::uint32_t>(data[i]) << (8 * (i % 4));
    if (appendLength) words[n] = static_cast<std::uint32_t>(size);
    return words;
}

Bytes ToBytes(const Words& words) {
    Bytes out(words.size() * 4);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return out;
}

Words KeyWords(std::string_view key) {
    Words k = ToWords(reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), false);
    k.resize(4, 0);
    return k;
}

inline std::uint32_t Mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                        const Words& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void Encipher(Words& v, const Words& k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::uint32_t z = v[n - 1], y, sum = 0;
    for (std::size_t q = 6 + 52 / n; q > 0; --q) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += Mx(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += Mx(sum, y, z, p, e, k);
    }
}

void Decipher(Words& v, const Words& k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    const std::size_t q = 6 + 52 / n;
    std::uint32_t z, y = v[0], sum = static_cast<std::uint32_t>(q * kDelta);
    while (sum != 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= Mx(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= Mx(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

}  // namespace

void XxteaEncipherWords(std::vector<std::uint32_t>& words, const std::uint32_t key[4]) {
    Encipher(words, Words(key, key + 4));
}

Bytes XxteaEncrypt(const Bytes& plain, std::string_view key) {
    if (plain.empty()) return {};
    Words v = ToWords(plain.data(), plain.size(), true);
    Encipher(v, KeyWords(key));
    return ToBytes(v);
}

std::optional<Bytes> XxteaDecrypt(const Bytes& body, std::string_view key) {
    if (body.empty()) return Bytes{};
    Words v = ToWords(body.data(), body.size(), false);
    Decipher(v, KeyWords(key));
    // A valid body holds exactly ceil(count / 4) data words before the count word.
    const std::size_t capacity = (v.size() - 1) * 4;
    const std::uint32_t count = v.back();
    if (count > capacity || count + 3 < capacity) return std::nullopt;
    Bytes out = ToBytes(v);
    out.resize(count);
    return out;
}

}  // namespace HallFramework
