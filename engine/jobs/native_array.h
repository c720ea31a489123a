/*
 * Provides an owning, move-only array of fixed length whose elements can be viewed as pointers or
 * spans. Views stay valid while the buffer lives, so jobs using them must finish before Dispose or
 * destruction.
 */
#pragma once
// Contiguous buffers handed to parallel jobs. The allocator kind only records the intended
// lifetime (one frame, one job, or longer); all kinds are plain heap memory here.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>

namespace engine {

enum class Allocator { Temp, TempJob, Persistent };

template <typename T>
class NativeArray {
public:
    NativeArray() = default;
    // Elements are value-initialised, so numbers start at 0. A length of 0 allocates nothing, and
    // IsCreated then returns false.
    NativeArray(std::size_t length, Allocator allocator)
        : data_(length ? std::make_unique<T[]>(length) : nullptr), length_(length), allocator_(allocator) {}
    NativeArray(std::span<const T> source, Allocator allocator) : NativeArray(source.size(), allocator) {
        std::copy(source.begin(), source.end(), data_.get());
    }

    NativeArray(NativeArray&&) noexcept = default;
    NativeArray& operator=(NativeArray&&) noexcept = default;

    std::size_t Length() const { return length_; }
    bool IsCreated() const { return data_ != nullptr; }
    Allocator allocator() const { return allocator_; }

    // The index is not checked; callers must keep it below Length().
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::span<T> AsSpan() { return {data_.get(), length_}; }
    std::span<const T> AsSpan() const { return {data_.get(), length_}; }

    // Lengths must match exactly: copying 4 elements into a span of 3 or 5 throws before anything
    // is written.
    void CopyTo(std::span<T> destination) const {
        if (destination.size() != length_) throw std::length_error("NativeArray.CopyTo: length mismatch");
        std::copy(data_.get(), data_.get() + length_, destination.begin());
    }

    // Leaves an empty array that may be disposed again without effect; the allocator kind is kept.
    void Dispose() {
        data_.reset();
        length_ = 0;
    }

private:
    std::unique_ptr<T[]> data_;
    std::size_t length_ = 0;
    Allocator allocator_ = Allocator::Temp;
};

}  // namespace engine
