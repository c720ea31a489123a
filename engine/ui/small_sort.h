#pragma once
// A stable insertion sort for the short lists of every pointer frame (hits under a pointer):
// unlike std::stable_sort it never asks the heap for a buffer.
#include <iterator>
#include <utility>

namespace engine::ui {

template <class It, class Less>
void StableSortSmall(It first, It last, Less less) {
    for (It i = first; i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        while (j != first && less(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

}  // namespace engine::ui
