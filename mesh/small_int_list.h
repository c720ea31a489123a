#pragma once
// Ordered list of vertex or face ids, stored inline while short. Neighbour and face lists of
// a mesh vertex rarely exceed a dozen entries, so this avoids one heap block per list.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Sindrel {

class SmallIntList {
public:
    SmallIntList() : data_(inline_) {}
    SmallIntList(const SmallIntList&) = delete;
    SmallIntList& operator=(const SmallIntList&) = delete;
    SmallIntList(SmallIntList&& o) noexcept { MoveFrom(o); }
    SmallIntList& operator=(SmallIntList&& o) noexcept {
        if (this != &o) {
            Release();
            MoveFrom(o);
        }
        return *this;
    }
    ~SmallIntList() { Release(); }

    std::int32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::int32_t* begin() { return data(); }
    std::int32_t* end() { return data() + size_; }
    const std::int32_t* begin() const { return data(); }
    const std::int32_t* end() const { return data() + size_; }
    std::int32_t& operator[](std::int32_t i) { return data()[i]; }
    std::int32_t operator[](std::int32_t i) const { return data()[i]; }
    std::int32_t back() const { return data()[size_ - 1]; }

    void push_back(std::int32_t v) {
        if (size_ == capacity_) Grow();
        data()[size_++] = v;
    }
    void pop_back() { --size_; }
    void clear() {
        Release();
        size_ = 0;
        capacity_ = kInline;
    }

    // Position of the first occurrence, or -1.
    std::int32_t IndexOf(std::int32_t v) const {
#if defined(__SSE2__)
        // Four entries per comparison: the capacity is a multiple of four, so a group never
        // reads past the block, and bits past the size are masked off.
        const __m128i key = _mm_set1_epi32(v);
        auto group = [&](std::int32_t i) {
            return static_cast<unsigned>(_mm_movemask_ps(
                _mm_castsi128_ps(_mm_cmpeq_epi32(key, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + i))))));
        };
        if (size_ <= kInline) {
            // Both groups of an inline-sized list at once, with no branch on where v lies.
            const unsigned hit = (group(0) | group(4) << 4) & ((1u << size_) - 1u);
            const std::int32_t i = __builtin_ctz(hit | 1u << kInline);
            return i == kInline ? -1 : i;
        }
        for (std::int32_t i = 0; i < size_; i += 4) {
            unsigned hit = static_cast<unsigned>(_mm_movemask_ps(
                _mm_castsi128_ps(_mm_cmpeq_epi32(key, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + i))))));
            const std::int32_t left = size_ - i;
            if (left < 4) hit &= (1u << left) - 1u;
            if (hit) return i + __builtin_ctz(hit);
        }
        return -1;
#else
        const std::int32_t* p = std::find(begin(), end(), v);
        return p == end() ? -1 : static_cast<std::int32_t>(p - begin());
#endif
    }
    bool Contains(std::int32_t v) const { return IndexOf(v) >= 0; }
    void AddUnique(std::int32_t v) {
        if (!Contains(v)) push_back(v);
    }
    // Removes the first occurrence, keeping the order of the rest.
    void Remove(std::int32_t v) {
        std::int32_t i = IndexOf(v);
        if (i < 0) return;
        std::int32_t* d = data();
        for (--size_; i < size_; ++i) d[i] = d[i + 1];
    }

private:
    static constexpr std::int32_t kInline = 8;
    static_assert(kInline == 8, "IndexOf reads an inline list as two groups of four");

    // Points at inline_ or the heap block, so reads need no test of where the entries live.
    std::int32_t* data() { return data_; }
    const std::int32_t* data() const { return data_; }

    void Grow() {
        std::int32_t newCapacity = capacity_ * 2;
        auto* block = new std::int32_t[static_cast<std::size_t>(newCapacity)]();
        std::memcpy(block, data(), sizeof(std::int32_t) * static_cast<std::size_t>(size_));
        Release();
        data_ = block;
        capacity_ = newCapacity;
    }
    bool OnHeap() const { return data_ != inline_; }
    void Release() {
        if (OnHeap()) delete[] data_;
        data_ = inline_;
    }
    void MoveFrom(SmallIntList& o) {
        size_ = o.size_;
        capacity_ = o.capacity_;
        if (o.OnHeap()) {
            data_ = o.data_;
        } else {
            std::memcpy(inline_, o.inline_, sizeof(inline_));
            data_ = inline_;
        }
        o.data_ = o.inline_;
        o.size_ = 0;
        o.capacity_ = kInline;
    }

    std::int32_t* data_;  // inline_ or a heap block
    std::int32_t size_ = 0;
    std::int32_t capacity_ = kInline;
    std::int32_t inline_[kInline] = {};
};

}  // namespace Sindrel
