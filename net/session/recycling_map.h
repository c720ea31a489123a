#pragma once
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quarn {

// An unordered_map that keeps the nodes it erases for the next insert: a steady flow of entries
// allocates nothing once the map has grown.
template <class Key, class Value>
class RecyclingMap {
public:
    bool Contains(Key key) const { return map_.contains(key); }
    std::size_t Size() const { return map_.size(); }
    void Insert(Key key, Value value) {
        if (spare_.empty()) {
            map_.insert_or_assign(key, std::move(value));
            return;
        }
        auto node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = key;
        node.mapped() = std::move(value);
        auto inserted = map_.insert(std::move(node));
        if (!inserted.inserted) inserted.position->second = std::move(inserted.node.mapped());
    }
    // Moves the entry's value to `out` and erases it; false when there is none.
    bool Take(Key key, Value& out) {
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        auto node = map_.extract(it);
        out = std::move(node.mapped());
        node.mapped() = Value{};
        if (spare_.size() < kSpareMax) spare_.push_back(std::move(node));
        return true;
    }
    const Value* Find(Key key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    void Clear() { map_.clear(); }

private:
    static constexpr std::size_t kSpareMax = 64;
    std::unordered_map<Key, Value> map_;
    std::vector<typename std::unordered_map<Key, Value>::node_type> spare_;
};

}  // namespace quarn
