// Replaces the global allocation functions of this test program with counting ones.
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace ui_test {
namespace {
thread_local std::size_t counted = 0;
thread_local bool counting = false;
}  // namespace
std::size_t& AllocationsCounted() { return counted; }
bool& CountingAllocations() { return counting; }
}  // namespace ui_test

void* operator new(std::size_t n) {
    if (ui_test::CountingAllocations()) ++ui_test::AllocationsCounted();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The no-throw forms too, so every allocation and release pairs with these (sanitizers check).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (ui_test::CountingAllocations()) ++ui_test::AllocationsCounted();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
