#pragma once
// Storage for the one outstanding socket operation of a kind (a session's read, its write): asio
// builds the operation there instead of on the heap, so steady traffic allocates nothing. Used on
// the loop thread only, where those operations start and complete.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace quarn {

class HandlerMemory {
public:
    HandlerMemory() = default;
    HandlerMemory(const HandlerMemory&) = delete;
    HandlerMemory& operator=(const HandlerMemory&) = delete;

    void* Allocate(std::size_t size) {
        if (!inUse_ && size <= sizeof(storage_)) {
            inUse_ = true;
            return storage_;
        }
        return ::operator new(size);
    }
    void Deallocate(void* pointer) {
        if (pointer == storage_)
            inUse_ = false;
        else
            ::operator delete(pointer);
    }

private:
    alignas(std::max_align_t) unsigned char storage_[256];
    bool inUse_ = false;
};

template <class T>
class HandlerAllocator {
public:
    using value_type = T;
    explicit HandlerAllocator(HandlerMemory& memory) noexcept : memory_(&memory) {}
    template <class U>
    HandlerAllocator(const HandlerAllocator<U>& other) noexcept : memory_(other.memory_) {}

    T* allocate(std::size_t n) { return static_cast<T*>(memory_->Allocate(sizeof(T) * n)); }
    void deallocate(T* pointer, std::size_t) { memory_->Deallocate(pointer); }

    template <class U>
    bool operator==(const HandlerAllocator<U>& other) const noexcept {
        return memory_ == other.memory_;
    }

private:
    template <class>
    friend class HandlerAllocator;
    HandlerMemory* memory_;
};

// A completion handler whose operation lives in `memory`.
template <class Handler>
class MemoryHandler {
public:
    using allocator_type = HandlerAllocator<Handler>;

    MemoryHandler(HandlerMemory& memory, Handler handler) : memory_(&memory), handler_(std::move(handler)) {}
    allocator_type get_allocator() const noexcept { return allocator_type(*memory_); }

    template <class... Args>
    void operator()(Args&&... args) {
        handler_(std::forward<Args>(args)...);
    }

private:
    HandlerMemory* memory_;
    Handler handler_;
};

template <class Handler>
MemoryHandler<std::decay_t<Handler>> InMemory(HandlerMemory& memory, Handler&& handler) {
    return MemoryHandler<std::decay_t<Handler>>(memory, std::forward<Handler>(handler));
}

}  // namespace quarn
