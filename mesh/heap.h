#pragma once
// Binary heap over vertex ids with decrease/increase-key through a per-node slot index.
// Its tie rules decide the collapse order among equal costs, so they are kept exact: a child
// replaces its parent only when strictly smaller (left child first), and sifting up stops on ties.
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Sindrel {

// Compare(a, b) is true when a must stand above b. HeapIndex(node) is the node's slot, kept
// up to date by the heap. Nodes are small values (an id with its key), so comparisons read
// the heap's own array rather than chasing ids.
template <typename Node, typename Compare, typename HeapIndexOf>
class Heap {
public:
    Heap(Compare compare, HeapIndexOf heapIndex) : compare_(compare), heapIndex_(heapIndex) {}

    void Reserve(std::size_t n) { a_.reserve(n); }
    std::int32_t Size() const { return static_cast<std::int32_t>(a_.size()); }
    const Node& Top() const { return a_.at(0); }

    void Insert(const Node& x) {
        a_.push_back(x);
        heapIndex_(x) = Size() - 1;
        ModifyValue(Size() - 1, x);
    }

    void ModifyValue(std::int32_t i, const Node& x) {
        a_[static_cast<std::size_t>(i)] = x;
        heapIndex_(x) = i;
        Heapify(i);
        if (heapIndex_(x) != i) return;
        while (i > 0 && compare_(a_[static_cast<std::size_t>(i)], a_[static_cast<std::size_t>(Parent(i))])) {
            Swap(i, Parent(i));
            i = Parent(i);
        }
    }

    Node ExtractTop() {
        if (a_.empty()) throw std::underflow_error("Heap underflow");
        Node top = a_[0];
        a_[0] = a_.back();
        heapIndex_(a_[0]) = 0;
        a_.pop_back();
        Heapify(0);
        return top;
    }

    void Heapify(std::int32_t i) {
        const std::int32_t count = Size();
        for (;;) {
            // The four grandchildren share a cache line; asking for it now hides the next level's miss.
            if (4 * i + 3 < count) __builtin_prefetch(&a_[static_cast<std::size_t>(4 * i + 3)]);
            std::int32_t best = i;
            std::int32_t l = Left(i), r = Right(i);
            if (l < count && compare_(a_[static_cast<std::size_t>(l)], a_[static_cast<std::size_t>(i)])) best = l;
            if (r < count && compare_(a_[static_cast<std::size_t>(r)], a_[static_cast<std::size_t>(best)])) best = r;
            if (best == i) return;
            Swap(i, best);
            i = best;
        }
    }

    static std::int32_t Parent(std::int32_t i) { return (i - 1) / 2; }
    static std::int32_t Left(std::int32_t i) { return 2 * i + 1; }
    static std::int32_t Right(std::int32_t i) { return 2 * i + 2; }

private:
    void Swap(std::int32_t i, std::int32_t j) {
        std::swap(a_[static_cast<std::size_t>(i)], a_[static_cast<std::size_t>(j)]);
        heapIndex_(a_[static_cast<std::size_t>(i)]) = i;
        heapIndex_(a_[static_cast<std::size_t>(j)]) = j;
    }

    std::vector<Node> a_;
    Compare compare_;
    HeapIndexOf heapIndex_;
};

}  // namespace Sindrel
