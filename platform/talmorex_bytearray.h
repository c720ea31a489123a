/*
 * Collects the encoder's output in one growing vector; bytes stay in the order written, and none
 * can be changed or removed.
 */
#pragma once
#include <cstdint>
#include <vector>

namespace hall {

// Append-only byte sink for the encoder's output.
class TALMOREX_ByteArray {
public:
    void writeByte(std::uint8_t value) { bytes_.push_back(value); }
    void writeBytes(const std::uint8_t* data, std::size_t n) { bytes_.insert(bytes_.end(), data, data + n); }
    void reserve(std::size_t n) { bytes_.reserve(n); }
    std::size_t size() const { return bytes_.size(); }
    // Returns a copy, so the caller may change it freely.
    std::vector<std::uint8_t> GetAllBytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace hall
