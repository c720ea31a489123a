#pragma once
// Counts heap allocations on the calling thread while a scope is open (tests of steady frames).
#include <cstddef>

namespace ui_test {

std::size_t& AllocationsCounted();
bool& CountingAllocations();

struct AllocationScope {
    AllocationScope() {
        AllocationsCounted() = 0;
        CountingAllocations() = true;
    }
    ~AllocationScope() { CountingAllocations() = false; }
    std::size_t count() const { return AllocationsCounted(); }
};

}  // namespace ui_test
